#!/usr/bin/python3
"""Recomputes the extra works of the particle spawners a test wrote out.

Written from the spawner rules: the console generator (seed * 1103515245 +
12345; raw draws its value, unit draws the value times 2^-31 in float32),
the console sine table, the console's matrix turns, point and direction
transforms, float32 arithmetic in the rules' order. The extra work is read
with struct: the kind word 2, then the count, the positions, sizes and
velocities (365) or positions, previous positions and velocities (366).
Every float must be equal bit for bit.
"""
import pathlib
import struct
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402

F = np.float32
SEED = [1]
BELOW_ONE = np.array([0x3F7FFFFF], dtype=np.uint32).view(F)[0]
MATRIX = np.array([0.8, 0.6, 0, 0, -0.6, 0.8, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1], dtype=F)


def rand():
    SEED[0] = (SEED[0] * 1103515245 + 12345) & 0xFFFFFFFF
    return SEED[0] & 0x7FFFFFFF


def unit():
    r = F(F(rand()) * F(1.0 / 2147483648.0))
    return r if r < F(1) else BELOW_ONE


def apply(m, v, translate):
    x, y, z = v
    out = []
    for k in range(3):
        s = F(F(F(x * m[k]) + F(y * m[4 + k])) + F(z * m[8 + k]))
        out.append(F(s + (m[12 + k] if translate else F(m[12 + k] * F(0)))))
    return out


def ptcl1(x, y, z):
    pos, size, vel = [], [], []
    for _ in range(40):
        r1, r2, r3 = unit(), unit(), unit()
        pos += [F(F(x + r1) - F(0.5)), y, F(F(z + r2) - F(0.5))]
        fall = F(F(F(1.5) * r3) + F(0.2))
        vel += [F(0), F(-fall), F(0)]
        size.append(max(F(F(0.15) * fall), F(0.1)))
    return [40], pos + size + vel


def draws():
    c = rand()
    d = rand()
    return c, d, unit()


def ptcl2(p):
    m = MATRIX.copy()
    m[12:15] = 0
    m = console_math.rotate_pair(m, 0, 1, -0x4000, False)
    pos, vel = [], []
    for _ in range(16):
        pos += list(p)
        c, d, e = draws()
        f = d % 5461 + 5461
        h = (c * 4096) & 0xFFFF
        s = F(F(F(2) * e) + F(1))
        flat = F(console_math.cos16(f) * s)
        local = (F(F(-flat) * console_math.sin16(h)), F(console_math.sin16(f) * s), F(F(-flat) * console_math.cos16(h)))
        vel += apply(m, local, True)
    return [16], pos + pos + vel


def ptcl2v(p, direction):
    x, y, z = (F(v) for v in direction)
    length = F(np.sqrt(F(F(F(x * x) + F(y * y)) + F(z * z))))
    along = (F(x / length), F(y / length), F(z / length))
    pos, vel = [], []
    for _ in range(16):
        pos += list(p)
        c, d, e = draws()
        m = np.array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], dtype=F)
        m = console_math.rotate_pair(m, 1, 2, 0, False)
        m = console_math.rotate_pair(m, 0, 2, d % 7281 - 3640, True)
        m = console_math.rotate_pair(m, 0, 1, 3640 - c % 7281, False)
        v = apply(m, along, False)
        s = F(F(F(2) * e) + F(1))
        vel += [F(k * s) for k in v]
    return [16], pos + pos + vel


def main():
    failures = []
    bursts = 0
    for line in pathlib.Path(sys.argv[1]).read_text().splitlines():
        kind, seed, ident, ct3, typ, data = line.split()
        raw = bytes.fromhex(data)
        SEED[0] = int(seed)
        if kind == "ptcl1":
            head, floats = ptcl1(F(1.5), F(-2.0), F(3.25))
            want_meta = (365, 12, 0)
        elif kind == "ptcl2":
            head, floats = ptcl2((F(-4.0), F(1.0), F(2.0)))
            want_meta = (366, 0, 0)
        else:
            head, floats = ptcl2v((F(0.5), F(0.25), F(-8.0)), (0.3, -2.0, 1.2))
            want_meta = (366, 9, 1)
        bursts += 1
        kind_word, count = struct.unpack_from("<Ii", raw, 0)
        got = struct.unpack_from(f"<{len(floats)}I", raw, 8)
        want = tuple(int(np.array([v], dtype=F).view(np.uint32)[0]) for v in floats)
        if kind_word != 2 or count != head[0]:
            failures.append(f"{kind} {seed}: kind {kind_word} count {count}")
        if (int(ident), int(ct3), int(typ)) != want_meta:
            failures.append(f"{kind} {seed}: id, ct3, type {ident} {ct3} {typ} != {want_meta}")
        for i, (g, w) in enumerate(zip(got, want)):
            if g != w:
                failures.append(f"{kind} {seed}: float {i} {g:#010x} != {w:#010x}")
                break
        rest = raw[8 + 4 * len(floats):]
        if any(rest):
            failures.append(f"{kind} {seed}: bytes after the particles are not zero")
    for f in failures:
        print(f)
    print(f"bursts {bursts}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
