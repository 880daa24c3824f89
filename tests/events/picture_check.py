#!/usr/bin/python3
"""Judges the screen fade and the door's fade overlay on real pictures.

A 640 x 480 gradient made with PIL goes through the picture probe. The screen
fade is compared with numpy's integer formula by ImageMagick
(`compare -metric AE`, which must count 0 differing pixels); the door overlay
must equal numpy's float32 blend exactly.

Usage: picture_check.py <picture-probe>
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

F = np.float32


def bits(v):
    return "%x" % int(np.array([v], dtype=F).view(np.uint32)[0])


def gradient():
    y, x = np.mgrid[0:480, 0:640]
    rgb = np.stack([(x * 255 // 639), (y * 255 // 479), ((x * 7 + y * 3) % 256)], axis=-1).astype(np.uint8)
    return rgb


def expected_fade(rgb, a, r, g, b):
    alpha = int(F(a)) % 256
    if alpha == 0:
        return rgb.copy()
    k = (alpha + 1) >> 1
    fade = np.array([int(F(r)) % 256, int(F(g)) % 256, int(F(b)) % 256], dtype=np.int64)
    out = (rgb.astype(np.int64) * (128 - k) + fade * k + 64) >> 7
    return np.minimum(out, 255).astype(np.uint8)


def expected_overlay(rgb, color, t):
    t = F(t)
    if not t > 0:
        t = F(0)
    if t > 1:
        t = F(1)
    fade = np.array([(color >> 16) & 255, (color >> 8) & 255, color & 255], dtype=F) * t
    out = rgb.astype(F) * F(F(1) - t) + fade
    return out.astype(np.uint32).astype(np.uint8)


def compare_ae(a, b):
    done = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    text = done.stderr.decode().strip()
    return float(text.split()[0]) if text else -1.0


def main():
    probe = sys.argv[1]
    failures = []
    rgb = gradient()
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "gradient.bmp")
        Image.fromarray(rgb, "RGB").save(source)
        fades = [(0.9, 255, 255, 255), (1.0, 255, 255, 255), (128.0, 0, 0, 0), (255.0, 255, 255, 255),
                 (255.0, 0, 0, 0), (64.5, 200.7, 30.2, 99.9), (200.7, 16, 128, 250), (2.0, 255, 0, 0)]
        for n, (a, r, g, b) in enumerate(fades):
            out = os.path.join(tmp, "fade%d.bmp" % n)
            want = os.path.join(tmp, "want%d.bmp" % n)
            subprocess.run([probe, "fade", source, out, bits(a), bits(r), bits(g), bits(b)], check=True)
            Image.fromarray(expected_fade(rgb, a, r, g, b), "RGB").save(want)
            ae = compare_ae(want, out)
            if ae != 0:
                failures.append("fade %r: compare -metric AE gives %r" % ((a, r, g, b), ae))
            if a == 255.0 and r == 255:
                got = np.asarray(Image.open(out).convert("RGB"))
                if not (got == 255).all():
                    failures.append("a white fade at 255 leaves pixels that are not white")
        overlays = [(0xFF000000, 0.5), (0xFFFFFFFF, 0.25), (0x80336699, 0.73), (0xFF102030, 1.5),
                    (0xFF102030, -0.5), (0xFFFFFFFF, float("nan")), (0xFFC08040, 1.0)]
        for n, (color, t) in enumerate(overlays):
            out = os.path.join(tmp, "overlay%d.bmp" % n)
            subprocess.run([probe, "overlay", source, out, "%x" % color, bits(t)], check=True)
            got = np.asarray(Image.open(out).convert("RGB"))
            want = expected_overlay(rgb, color, t)
            if not np.array_equal(got, want):
                diff = np.argwhere(got != want)[0]
                failures.append("overlay %#x %r: first difference at %s: %r, want %r" %
                                (color, t, diff.tolist(), got[tuple(diff)], want[tuple(diff)]))
    for f in failures:
        print(f)
    print("%d fades, %d overlays, %d failures" % (len(fades), len(overlays), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
