#!/usr/bin/python3
"""terminal-run's pictures judged independently. The sample terminal bundle is
decoded here from its TIM2 records with struct; the terminal model of
termref.py is played with a port of the test driver up to the frame
terminal-run writes (the input window fully open, or the windows starting to
close); that frame's draw list is sorted (kind, then layer, stable) and
painted with numpy: sprites sample the texel under each pixel's centre and
multiply it by their colour, opaque or blended by texel alpha times colour
alpha, and fills blend by their alpha. ImageMagick must find no differing
pixel (compare -metric AE = 0) between that picture and terminal-run's BMP.
terminal-run's "flag" and "sound" lines must equal the model's requests over
the whole run, and a bundle of only two pictures must make it fail with
"computer terminal textures missing".
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import termref  # noqa: E402

F = np.float32


def slot(index):
    return (index & ~0x18) | (index & 0x08) << 1 | (index & 0x10) >> 1


def decode_bundle(data):
    """The 0xAARRGGBB texels of every 8-bit picture of a stage bundle."""
    pictures, at = [], 0
    while True:
        tag, size = struct.unpack_from("<II", data, at)
        if tag == 0xFFFFFFFF:
            return pictures
        assert tag == 0x324D4954, hex(tag)
        clut_size, image_size = struct.unpack_from("<II", data, at + 164)
        assert data[at + 179] == 5 and data[at + 178] == 3
        width, height = struct.unpack_from("<HH", data, at + 180)
        image = np.frombuffer(data, np.uint8, width * height, at + 288).reshape(height, width)
        table = np.frombuffer(data, np.uint32, clut_size // 4, at + 288 + image_size)
        entries = table[[slot(i) for i in range(256)]]
        alpha = np.minimum(2 * (entries >> 24), 255)
        argb = (alpha << 24) | (entries & 0xFF) << 16 | (entries & 0xFF00) | (entries >> 16 & 0xFF)
        pictures.append(argb[image].astype(np.uint32))
        at += 32 + size


class Driver:
    """The test driver of terminal_driver.h."""

    KEYS = {**{str(d): (d - 1, 0) for d in range(1, 10)}, "0": (9, 0),
            **{chr(ord("A") + i): (i + 1, 1) for i in range(8)},
            **{chr(ord("I") + i): (i, 2) for i in range(9)},
            **{chr(ord("R") + i): (i, 3) for i in range(9)}}

    def __init__(self, answers):
        self.answers, self.word, self.typed, self.pressed = answers, 0, 0, False

    def next(self, m, shown):
        if self.pressed:
            self.pressed = False
            return 0, 0
        if not shown or m.md1 != 10:
            return 0, 0
        if m.txflg & 4:
            self.pressed = True
            return 0, 0x800
        if not (m.flg & 0x10 and m.txflg & 8):
            return 0, 0
        if self.word != m.buffer:
            self.word, self.typed = m.buffer, 0
        answer = self.answers[min(self.word, len(self.answers) - 1)]
        while self.typed < len(answer) and answer[self.typed] not in self.KEYS:
            self.typed += 1
        column, row = self.KEYS[answer[self.typed]] if self.typed < len(answer) else (9, 2)
        there = (m.kx == 9 and m.ky in (2, 3)) if (column, row) == (9, 2) else (m.kx, m.ky) == (column, row)
        self.pressed = True
        if there:
            if self.typed < len(answer):
                self.typed += 1
            return 0, 0x800
        if m.kx != column:
            return (8 if m.kx < column else 4), 0
        return (2 if m.ky < row else 1), 0


def indices(begin, end, start, extent, t0, t1, size):
    p = np.arange(begin, end, dtype=np.int64)
    t = (F(t1 - t0) * ((p - start).astype(F) + F(0.5)) / F(extent) + F(t0)) * F(size)
    t = np.where(t > 0, t, F(0))
    return np.minimum(np.trunc(t).astype(np.int64), size - 1)


def paint(items, textures):
    frame = np.zeros((480, 640), np.uint32)
    order = sorted(range(len(items)), key=lambda k: (items[k][0], items[k][11]))
    for k in order:
        kind, blend, tex, x0, y0, x1, y1, u0, v0, u1, v1, _, color = items[k]
        x0, y0, x1, y1 = (int(np.trunc(v)) for v in (x0, y0, x1, y1))
        xs, xe, ys, ye = max(x0, 0), min(x1, 640), max(y0, 0), min(y1, 480)
        ca, cr, cg, cb = color >> 24, color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF
        if kind == 1:
            if ca == 0 or xs >= xe or ys >= ye:
                continue
            d = frame[ys:ye, xs:xe]
            out = np.uint32(0xFF000000)
            for shift, c in ((16, cr), (8, cg), (0, cb)):
                out = out | ((c * ca + (d >> shift & 0xFF) * (255 - ca)) // 255) << shift
            frame[ys:ye, xs:xe] = out
            continue
        if x1 <= x0 or y1 <= y0 or tex < 0 or tex >= len(textures) or xs >= xe or ys >= ye:
            continue
        texels = textures[tex]
        h, w = texels.shape
        t = texels[np.ix_(indices(ys, ye, y0, y1 - y0, v0, v1, h), indices(xs, xe, x0, x1 - x0, u0, u1, w))]
        r, g, b = (cr * (t >> 16 & 0xFF)) // 255, (cg * (t >> 8 & 0xFF)) // 255, (cb * (t & 0xFF)) // 255
        if blend == 0:
            frame[ys:ye, xs:xe] = np.uint32(0xFF000000) | r << 16 | g << 8 | b
            continue
        a = ((t >> 24) * ca) // 255
        d = frame[ys:ye, xs:xe]
        mixed = np.uint32(0xFF000000)
        for shift, c in ((16, r), (8, g), (0, b)):
            mixed = mixed | ((c * a + (d >> shift & 0xFF) * (255 - a)) // 255) << shift
        frame[ys:ye, xs:xe] = np.where(a != 0, mixed, d)
    return frame


def model_run(scripts, number, answers):
    """The frame terminal-run captures, and the flags and sounds of the whole run."""
    m = termref.Machine(scripts, number, 1)
    driver = Driver(answers)
    captured, flags, sounds = None, [], []
    shown = False  # no step yet: the terminal's output is zero
    ret = 1
    for _ in range(20000):
        if ret == 0:
            break
        dir_bits, buttons = driver.next(m, shown)
        ret = m.step(dir_bits, buttons)
        shown = True
        flags += m.flags
        sounds += m.sounds
        if captured is None and ret and ((m.md1 == 10 and m.flg & 0x10) or m.md1 == 20):
            captured = list(m.items)
    return captured, flags, sounds


def main():
    probe, run = sys.argv[1], sys.argv[2]
    scripts = json.loads(subprocess.run([probe, "scripts"], check=True, capture_output=True, text=True).stdout)
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, "tree")
        bundle = os.path.join(tree, "archives", "SYSTEM", "0002.bin")
        os.makedirs(os.path.dirname(bundle))
        subprocess.run([probe, "textures", bundle], check=True)
        with open(bundle, "rb") as f:
            data = f.read()
        textures = decode_bundle(data)
        assert [t.shape for t in textures] == [(512, 512)] * 3
        # The bottom bar's two texel rectangles, flat colours of their own.
        assert (textures[2][432:472, 0:128] == 0xFF20A020).all() and (textures[2][472:512, :] == 0xFF2020A0).all()
        for number, answer in ((7, "6258"), (7, "9999"), (1, "LANTERNS"), (0, "QAVU,KUVEL"), (4, "")):
            picture = os.path.join(tmp, f"terminal-{number}.bmp")
            result = subprocess.run([run, tree, str(number), answer, picture], capture_output=True, text=True)
            assert result.returncode == 0, result.stderr
            items, flags, sounds = model_run(scripts, number, answer.split(","))
            expected = [f"flag {n}" for n in flags]
            printed = [line for line in result.stdout.splitlines() if line.startswith("flag ")]
            assert printed == expected, (number, answer, printed, expected)
            printed = [int(line.split()[1], 16) for line in result.stdout.splitlines() if line.startswith("sound ")]
            assert printed == sounds, (number, answer, "sounds differ")
            argb = paint(items, textures)
            rgb = np.stack([argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF], axis=-1).astype(np.uint8)
            ours = os.path.join(tmp, f"model-{number}.png")
            Image.fromarray(rgb, "RGB").save(ours)
            info = subprocess.run(["identify", "-format", "%w %h %[bit-depth] %[channels]", picture],
                                  capture_output=True, text=True, check=True).stdout
            assert info.startswith("640 480 8"), info
            ae = subprocess.run(["compare", "-metric", "AE", ours, picture, "null:"], capture_output=True, text=True)
            assert ae.stderr.strip().split()[0] == "0", (number, answer, ae.stderr)
            print(f"script {number} {answer!r}: picture equal, {len(flags)} flags, {len(sounds)} sounds")
        # Two pictures are not enough for the terminal.
        second = 32 + struct.unpack_from("<I", data, 4)[0]
        third = second + 32 + struct.unpack_from("<I", data, second + 4)[0]
        with open(bundle, "wb") as f:
            f.write(data[:third] + struct.pack("<II", 0xFFFFFFFF, 0) + bytes(24))
        result = subprocess.run([run, tree, "7", "6258", os.path.join(tmp, "x.bmp")], capture_output=True, text=True)
        assert result.returncode == 1 and "computer terminal textures missing" in result.stderr, result.stderr
    return 0


if __name__ == "__main__":
    sys.exit(main())
