#!/usr/bin/python3
"""Recomputes en09's player link matrix with numpy and the light words with struct.

The probe prints the player's position and angles, the first six node
records of its posed chain and the matrix the service returned; this script
starts from the unit matrix, moves it to the player and turns it Z-X-Y by the
player's angles, then moves and turns it by each node record 0 to 5 in turn,
in the console library's operand order, and compares the bits. A chain of
five nodes must give 0 and the chain report.

The light services move words of the console's 44-word light record in fixed
orders; this script lays the record out with struct from its fields (word 25
and word 42 carry a byte each) and applies the same orders.

The scatter of effect 369 draws three numbers of the console generator per
effect (x, z, then the size); this script runs its own copy of the generator
from the probe's seed and predicts the three positions and sizes.

Usage: link_matrix_crosscheck.py <link-matrix-probe>
"""
import pathlib
import struct
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402

F = np.float32


def flt(word):
    return np.array([int(word, 16)], dtype=np.uint32).view(F)[0]


def bits(m):
    return [int(w) for w in np.ascontiguousarray(m, dtype=F).view(np.uint32)]


def rotate_zxy(m, ax, ay, az):
    m = console_math.rotate_pair(m, 0, 1, az, False)
    m = console_math.rotate_pair(m, 1, 2, ax, False)
    return console_math.rotate_pair(m, 0, 2, ay, True)


GET_ORDER = [0, 2, 6, 1, 17, 18, 19, 20, 21, 3, 4, 5, 11, 12, 13, 8, 9, 10, 26, 7, 43]
EN17_ORDER = [0, 2, 6, 1, 17, 18, 19, 20, 21, 3, 4, 5, 8, 9, 10, 7, 26]
FLOAT_WORDS = set(range(8, 25)) | set(range(28, 37)) | {40, 41}
BYTE_WORDS = {25: 0x5A, 42: 0x5B}  # the flag byte and the tail byte


def light_record(n):
    """The 44 words of light n as the probe fills it field by field."""
    words = []
    for i in range(44):
        value = 100 * n + i
        if i in BYTE_WORDS:
            words.append(BYTE_WORDS[i])
        elif i in FLOAT_WORDS:
            words.append(struct.unpack("<I", struct.pack("<f", float(value)))[0])
        else:
            words.append(value)
    return words


def low_bytes_only(words):
    """Words 25 and 42 hold one byte; the rest of those words is padding."""
    return [w & 0xFF if i in BYTE_WORDS else w for i, w in enumerate(words)]


def scatter_prediction(seed, x, y, z):
    """Per effect: x, y, z and the word-45 size, as float32 bits."""
    state = seed

    def draw():
        nonlocal state
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        return (state & 0x7FFFFFFF) / 2147483648.0

    def f32(value):
        return struct.unpack("<I", struct.pack("<f", value))[0]

    effects = []
    for _ in range(3):
        r = draw()
        r2 = draw()
        size = 1.0 + 0.4 * draw()
        effects.append([f32(float(x) + 2.0 * r - 1.0), f32(float(y)), f32(float(z) + 2.0 * r2 - 1.0), f32(size)])
    return effects


def main():
    out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=False)
    if out.returncode != 0:
        sys.exit(f"probe failed with {out.returncode}: {out.stderr}")
    failures = []
    nodes = []
    lights_checked = False
    scatter, scattered = [], None
    for line in out.stdout.splitlines():
        f = line.split()
        if f[0] == "player":
            player = ([flt(w) for w in f[1:4]], [int(a) for a in f[4:7]])
        elif f[0] == "node":
            nodes.append(([flt(w) for w in f[2:5]], [int(a) for a in f[5:8]]))
        elif f[0] == "matrix":
            if int(f[1]) != 1:
                failures.append(f"result {f[1]}, want 1")
            got = [int(w, 16) for w in f[2:18]]
            m = np.eye(4, dtype=F).reshape(16)
            m = rotate_zxy(console_math.translate(m, *player[0]), *player[1])
            for position, angles in nodes:
                m = rotate_zxy(console_math.translate(m, *position), *angles)
            if len(nodes) != 6:
                failures.append(f"{len(nodes)} nodes printed, want 6")
            if got != bits(m):
                failures.append(f"matrix {got} want {bits(m)}")
        elif f[0] == "light_get":
            want = [light_record(2)[o] for o in GET_ORDER]
            if f[1] != "1" or [int(w, 16) for w in f[2:]] != want:
                failures.append(f"light get {f[1:]} want 1 {want}")
        elif f[0] in ("light_set22", "light_set17"):
            n, order = (2, GET_ORDER) if f[0] == "light_set22" else (1, EN17_ORDER)
            want = light_record(n)
            for k, o in enumerate(order):
                want[o] = 0xA000 + k
            want[25] = 0
            got = low_bytes_only([int(w, 16) for w in f[1:]])
            if got != want:
                bad = [i for i in range(44) if got[i] != want[i]]
                failures.append(f"{f[0]}: words {bad} differ")
            lights_checked = True
        elif f[0] == "scatter":
            seed = int(f[1])
            point = [float(flt(w)) for w in f[2:5]]
            scatter = scatter_prediction(seed, *point)
            scattered = []
        elif f[0] == "effect":
            scattered.append([int(w, 16) for w in f[2:6]] + [int(f[6])])
        elif f[0] == "short":
            if f[1:] != ["0", "1"]:
                failures.append(f"five nodes: {f[1:]}, want result 0 and the chain report")
    want_effects = [e + [i] for i, e in enumerate(scatter)]
    if scattered != want_effects:
        failures.append(f"scatter {scattered} want {want_effects}")
    if not lights_checked:
        failures.append("no light lines")
    for text in failures:
        print(text)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
