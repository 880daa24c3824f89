#!/usr/bin/python3
"""The timed room's countdown and the pause overlay in headless screenshots,
judged with PIL and numpy from the data tree's font page and message file.

    pause_check.py <tree> <running.bmp> <paused.bmp> <sixtieths left> <red limit>

running.bmp is the game after some ticks of RM_0031's timed event; every
texel of the countdown's glyphs (font page 0, 28 x 28 from its 14 x 14 cell,
minutes, an apostrophe, seconds, a double quote and hundredths from x 222 at
y 76) that is opaque white must show the countdown's colour (red below the
limit, else green), and the empty tens place of the minutes holds none of it.
paused.bmp is the same game paused: every pixel of running.bmp dimmed to
191/255, then "Pause" at (280, 188) and the two lines of system message 492
at 0.71 of the width, each centred on x 320 from y 244, 30 apart, in the grey
copy of the font page (white, so the page's own levels).
"""
import os
import pathlib
import struct
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from font_widths import WIDTHS  # noqa: E402  (the shared glyph advances)

F = np.float32


def argb(path):
    rgba = np.array(Image.open(path).convert("RGBA"), dtype=np.int64)
    return rgba[..., 3] << 24 | rgba[..., 0] << 16 | rgba[..., 1] << 8 | rgba[..., 2]


def grey_page(page):
    grey = page.copy()
    ink = (page >> 24) != 0
    level = np.maximum(np.maximum((page >> 16) & 0xFF, (page >> 8) & 0xFF), page & 0xFF)
    lo, hi = level[ink].min(), level[ink].max()
    if lo < hi:
        g = (level - lo) * 255 // (hi - lo)
        grey[ink] = (page[ink] & 0xFF000000) | g[ink] << 16 | g[ink] << 8 | g[ink]
    return grey


def system_message(tree, n):
    data = open(os.path.join(tree, "files", "SYSMES.ALD"), "rb").read()
    base = struct.unpack_from("<I", data, 0)[0] + 8
    at = base + struct.unpack_from("<I", data, base + 4 + 4 * n)[0]
    codes = []
    while True:
        code = struct.unpack_from("<H", data, at)[0]
        at += 2
        codes.append(code)
        if code == 0xFFFF:
            return codes


def cell(page, g):
    """Glyph g's 14 x 14 texels scaled to 28 x 28 (each texel 2 x 2)."""
    col, row = g % 18, g // 18
    texels = page[row * 14:row * 14 + 14, col * 14:col * 14 + 14]
    return texels.repeat(2, axis=0).repeat(2, axis=1)


def blend_cell(img, page, g, x, y, colour):
    t = cell(page, g)
    k = (t >> 24) * (colour >> 24) // 255
    d = img[y:y + 28, x:x + 28]
    out = np.full(d.shape, 0xFF000000, dtype=np.int64)
    for s in (16, 8, 0):
        tc, cc, dc = (t >> s) & 0xFF, (colour >> s) & 0xFF, (d >> s) & 0xFF
        out |= ((tc * cc // 255) * k + dc * (255 - k)) // 255 << s
    img[y:y + 28, x:x + 28] = np.where(k == 0, d, out)


def draw_line(img, page, codes, x, y, scale):
    sx = F(scale)
    for c in codes:
        if c == 0xFF01:
            x += int(sx * F(14))
            continue
        size = int(sx * F(28))
        col, row = c % 18, c // 18
        # The cell's 14 texels stretched to `size` columns: texel 14 j / size.
        texels = page[row * 14:row * 14 + 14, col * 14:col * 14 + 14]
        cols = (np.arange(size) * 14) // size
        t = texels[(np.arange(28) * 14) // 28][:, cols]
        k = (t >> 24) * 255 // 255
        d = img[y:y + 28, x:x + size]
        out = np.full(d.shape, 0xFF000000, dtype=np.int64)
        for s in (16, 8, 0):
            tc, dc = (t >> s) & 0xFF, (d >> s) & 0xFF
            out |= ((tc * 255 // 255) * k + dc * (255 - k)) // 255 << s
        img[y:y + 28, x:x + size] = np.where(k == 0, d, out)
        x += int(F(WIDTHS[c] if c < 126 else 28) * sx)


def main():
    tree, running_path, paused_path = sys.argv[1:4]
    left, limit = int(sys.argv[4]), int(sys.argv[5])
    page = argb(os.path.join(tree, "textures", "fonts", "0000.tga"))
    running, paused = argb(running_path), argb(paused_path)
    failures = []

    colour = 0xFFFF2020 if left < limit else 0xFF20FF20
    m, s, c = left // 3600 % 60, left // 60 % 60, left % 60 * 10 // 6
    glyphs = [(242, 16 + m % 10), (262, 7), (276, 16 + s // 10), (296, 16 + s % 10), (316, 2),
              (330, 16 + c // 10), (350, 16 + c % 10)]
    if m // 10:
        glyphs.insert(0, (222, 16 + m // 10))
    for x, g in glyphs:
        ink = (cell(page, g) == 0xFFFFFFFF)
        shown = running[76:104, x:x + 28]
        if not ink.any() or not (shown[ink] == colour).all():
            failures.append(f"countdown glyph {g} at x {x} not drawn in {colour:#x}")
    if m // 10 == 0 and (running[76:104, 222:242] == colour).any():
        failures.append("the empty tens place of the minutes shows the countdown's colour")

    want = 0xFF000000 | ((running >> 16) & 0xFF) * 191 // 255 << 16 | ((running >> 8) & 0xFF) * 191 // 255 << 8 | \
        (running & 0xFF) * 191 // 255
    grey = grey_page(page)
    draw_line(want, grey, [0x30, 0x41, 0x55, 0x53, 0x45], 280, 188, 1.0)
    hint = system_message(tree, 492)
    lines, line = [], []
    for code in hint:
        if code in (0xFF00, 0xFFFF):
            lines.append(line)
            line = []
            if code == 0xFFFF:
                break
        else:
            line.append(code)
    for n, line in enumerate(lines):
        width = F(0)
        for code in line:
            width = F(width + F(F(WIDTHS[code] if code < 126 else 14 if code == 0xFF01 else 28) * F(0.71)))
        draw_line(want, grey, line, int(F(F(320) - F(width / F(2)))), 244 + 30 * n, 0.71)
    differ = np.argwhere(want != paused)
    if len(differ):
        y, x = differ[0]
        failures.append(f"paused frame: {len(differ)} pixels differ, first ({x}, {y}): {paused[y, x]:#x}, "
                        f"want {want[y, x]:#x}")
    if len(lines) != 2:
        failures.append(f"hint 492 has {len(lines)} lines")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
