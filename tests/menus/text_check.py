#!/usr/bin/python3
"""Game text on the menu canvas, judged with PIL and numpy.

    text_check.py tree <data-tree>   writes files/SYSMES.ALD (struct) and the
                                     four font pages textures/fonts/000N.tga (PIL)
    text_check.py check <cases.json> draws every case again from the font pages
                                     of the tree and compares it with the PNG the
                                     runtime drew (ImageMagick compare -metric AE)

The message file: item names 0 "" (empty), 1 "z" + name 2, 2 "a" + name 3,
3 "b" + name 4, 4 "c" + name 5, 5 "d", 6 "AB"; system messages 0 "A" and 1,
two lines. Font page 0 is 256 x 256 and page 1 is 128 x 128 (cells of 7
texels); every glyph cell holds a frame and a bar in levels of its own, some
half transparent, so that the grey copy's stretch and the blend both show.

Drawing follows the rules of the menu text: draw_message with blit_rotated
cells (28 x scale pixels), draw_glyph_run with quads, draw_icon and
draw_item_count; the blit and the quad are canvas_check.py's references.
"""
import json
import os
import pathlib
import struct
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canvas_check  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from font_widths import WIDTHS  # noqa: E402  (the shared glyph advances)

F = np.float32
PAGE_SIZES = [256, 128, 256, 256]


def codes(text):
    return [0xFF01 if c == " " else ord(c) - 32 for c in text]


def message_table(messages):
    out = struct.pack("<I", len(messages))
    at = 4 + 4 * len(messages)
    for m in messages:
        out += struct.pack("<I", at)
        at += 2 * len(m)
    for m in messages:
        out += struct.pack(f"<{len(m)}H", *m)
    return out


def write_tree(root):
    names = [[0xFFFF],
             codes("z") + [0xFF03, 2, 0xFFFF],
             codes("a") + [0xFF03, 3, 0xFFFF],
             codes("b") + [0xFF03, 4, 0xFFFF],
             codes("c") + [0xFF03, 5, 0xFFFF],
             codes("d") + [0xFFFF],
             codes("AB") + [0xFFFF]]
    system = [codes("A") + [0xFFFF], codes("One") + [0xFF00] + codes("Two") + [0xFFFF]]
    name_table = message_table(names)
    data = struct.pack("<I", 4 + len(name_table) - 8) + name_table + message_table(system)
    os.makedirs(os.path.join(root, "files"), exist_ok=True)
    with open(os.path.join(root, "files", "SYSMES.ALD"), "wb") as f:
        f.write(data)
    fonts = os.path.join(root, "textures", "fonts")
    os.makedirs(fonts, exist_ok=True)
    for page, size in enumerate(PAGE_SIZES):
        image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        draw = ImageDraw.Draw(image)
        cell = size * 14 // 256
        for g in range(324):
            x, y = (g % 18) * cell, (g // 18) * cell
            level = 40 + (g * 7 + page * 50) % 200
            draw.rectangle([x + 1, y + 1, x + cell - 2, y + cell - 2],
                           outline=(level, level // 2, 255 - level, 255))
            alpha = 128 if g % 3 == 0 else 255
            draw.rectangle([x + 2, y + cell // 2, x + 2 + g % (cell - 3), y + cell // 2 + 1],
                           fill=(255 - level, level, level // 3, alpha))
        image.save(os.path.join(fonts, f"000{page}.tga"))


def argb(image):
    rgba = np.array(image.convert("RGBA"), dtype=np.int64)
    return rgba[..., 3] << 24 | rgba[..., 0] << 16 | rgba[..., 1] << 8 | rgba[..., 2]


def grey_page(page):
    grey = page.copy()
    ink = (page >> 24) != 0
    level = np.maximum(np.maximum((page >> 16) & 0xFF, (page >> 8) & 0xFF), page & 0xFF)
    if not ink.any():
        return grey
    lo, hi = level[ink].min(), level[ink].max()
    if lo >= hi:
        return grey
    g = (level - lo) * 255 // (hi - lo)
    grey[ink] = (page[ink] & 0xFF000000) | g[ink] << 16 | g[ink] << 8 | g[ink]
    return grey


def u32(v):
    return int(v) & 0xFFFFFFFF


def blit(canvas, tex, x, y, w, h, left, top, right, bottom, colour, corners_256=False):
    p = [u32(v) for v in (x, y, w, h, left, top, right, bottom, colour, 0, 0)] + [0] * 13
    canvas_check.blit_rotated(canvas, tex, p, tex.size, corners_256)


class Text:
    def __init__(self, tree):
        self.plain = [argb(Image.open(os.path.join(tree, "textures", "fonts", f"000{k}.tga"))) for k in range(4)]
        self.grey = [grey_page(p) for p in self.plain]
        data = open(os.path.join(tree, "files", "SYSMES.ALD"), "rb").read()
        self.names = []
        count = struct.unpack_from("<I", data, 4)[0]
        for i in range(count):
            at = 4 + struct.unpack_from("<I", data, 8 + 4 * i)[0]
            name = []
            while True:
                code = struct.unpack_from("<H", data, at)[0]
                at += 2
                if code == 0xFFFF:
                    break
                name.append(code)
            self.names.append(name)

    def message(self, canvas, message, x, y, sx, colour, grey, selection, sy):
        pages = self.grey if grey else self.plain
        sx, sy = F(sx), F(sy)
        state = {"x": x, "y": y, "x0": x, "choice": 0, "colour": colour}
        cw, ch = int(sx * F(28)), int(sy * F(28))

        def walk(codes_, depth):
            i = 0
            while i < len(codes_):
                c = codes_[i]
                if c == 0xFFFF:
                    return
                if c == 0xFF00:
                    state["x"] = state["x0"]
                    state["y"] += int(sy * F(30))
                elif c == 0xFF01:
                    state["x"] += int(sx * F(14))
                elif c == 0xFF03:
                    i += 1
                    if i >= len(codes_):
                        return
                    if depth >= 4:
                        raise RuntimeError("recursive item-name message")
                    walk(self.names[codes_[i]], depth + 1)
                elif c == 0xFF04:
                    if state["choice"] == selection:
                        blit(canvas, pages[0], state["x"], state["y"], cw, ch, 140, 14, 154, 28, state["colour"], True)
                    state["choice"] += 1
                    state["x"] += int(sx * F(28))
                elif c < 0xFE00:
                    page = c // 324
                    if page < len(pages):
                        tex = pages[page]
                        pw = tex.shape[1]
                        ph = tex.shape[0]
                        col, row = c % 324 % 18, c % 324 // 18
                        blit(canvas, tex, state["x"], state["y"], cw, ch, pw * col * 14 // 256, ph * row * 14 // 256,
                             pw * (col * 14 + 14) // 256, ph * (row * 14 + 14) // 256, state["colour"])
                        state["x"] += int(F(WIDTHS[c] if c < 126 else 28) * sx)
                elif c <= 0xFEFF:
                    state["colour"] = {0xFE02: 0xFF20E0FF, 0xFE03: 0xFFFF2020, 0xFE04: 0xFF20FF20,
                                       0xFE05: 0xFF606060}.get(c, 0xFFFFFFFF)
                i += 1

        walk(message, 0)

    def glyph_run(self, canvas, message, x, y, colour, sx, sy, line_scale, count, count_spaces):
        x, y, sx, sy, line_scale = F(x), F(y), F(sx), F(sy), F(line_scale)
        start, left = x, count
        cw, ch = F(sx * F(28)), F(sy * F(28))
        i = 0
        while i < len(message):
            c = message[i]
            if c == 0xFFFF:
                return
            if c == 0xFF00:
                x, y = start, F(y + F(line_scale * F(30)))
            elif c == 0xFF01:
                if count and count_spaces:
                    left -= 1
                    if left == 0:
                        return
                x = F(x + F(sx * F(14)))
            elif c in (0xFF02, 0xFF03):
                i += 1
            elif c == 0xFF04:
                x = F(x + F(sx * F(28)))
            elif c < 0xFE00:
                page = c // 324
                if page >= len(self.plain):
                    raise RuntimeError("typewriter glyph missing from original font atlas")
                cell = c % 324
                u, v = F(F(cell % 18 * 14) / F(256)), F(F(cell // 18 * 14) / F(256))
                u1, v1 = F(u + F(0.0546875)), F(v + F(0.0546875))
                corners = [(x, y, u, v), (F(x + cw), y, u1, v), (x, F(y + ch), u, v1), (F(x + cw), F(y + ch), u1, v1)]
                p = []
                for cx, cy, cu, cv in corners:
                    p += [struct.unpack("<I", struct.pack("<f", float(f)))[0] for f in (cx, cy, cu, cv)]
                    p += [colour, 0]
                canvas_check.quad(canvas, self.plain[page], p, self.plain[page].size)
                if count:
                    left -= 1
                    if left == 0:
                        return
                x = F(x + F(F(WIDTHS[c] if c < 108 else 0) * sx))
            i += 1


def ascii_codes(text_bytes):
    out = []
    for b in text_bytes:
        out.append(0xFF00 if b == 10 else 0xFF01 if b == 32 else b - 32 if 32 <= b <= 139 else 31)
    return out + [0xFFFF]


def icon(canvas, sheets, t, x, y, height, width, wide):
    special = {30: (17, 13), 63: (47, 41), 128: (47, 41), 129: (47, 41), 130: (41, 35), 136: (53, 47),
               138: (54, 48), 142: (64, 128), 143: (55, 49), 144: (38, 102), 145: (69, 133)}
    if t in special:
        e, f = special[t]
    else:
        f = t
        u = t
        e = (u - 64 if u >= 64 else 0 if u == 0 else 2 * u - 1 if u <= 3 else u + 4 if u <= 32 else
             2 * u - 29 if u <= 34 else u + 6)
    sheet = sheets[4 if f < 64 else 3]
    sh, sw = sheet.shape
    h = 12 if height == 19 else 24
    blit(canvas, sheet, x, y, width * 2 if wide else width, height, (e % 7) * sw * 34 // 256, (e // 7) * sh * 24 // 256,
         ((e % 7) * 34 + 34 + (34 if wide else 0)) * sw // 256, ((e // 7) * 24 + h) * sh // 256, 0xFFFFFFFF)


def count(canvas, bank, digits, x, y, low_row, percent):
    drawn = 0
    for i, g in enumerate(digits):
        if not (g != 0 or drawn > 0 or i + 1 == len(digits) or (percent and i + 2 >= len(digits))):
            continue
        left = 12 * g if g < 10 else 120 if g == 10 else 132
        size = 20 if g == 11 else 12
        blit(canvas, bank, x + 10 * drawn, y + (19 if low_row else 32), size, 16, left, 0, left + size, 16, 0xFFFFFFFF,
             True)
        drawn += 1


def judge_png(canvas, png, compare):
    """Saves the reference beside the runtime's PNG and compares the two with
    ImageMagick (AE); the difference as a text, or None when there is none."""
    ref = png[:-4] + ".ref.png"
    rgba = np.stack([(canvas >> 16) & 0xFF, (canvas >> 8) & 0xFF, canvas & 0xFF, (canvas >> 24) & 0xFF], axis=-1)
    Image.fromarray(rgba.astype(np.uint8), "RGBA").save(ref)
    diff = subprocess.run([compare, "-metric", "AE", png, ref, "null:"], capture_output=True, text=True)
    return None if diff.stderr.strip() == "0" else f"{diff.stderr.strip()} pixels differ from {ref}"


def compare_picture(canvas, case, compare):
    """judge_png on the case's picture case["png"]: the failure line, or None
    when no pixel differs."""
    differs = judge_png(canvas, case["png"], compare)
    return f"{case['name']}: {differs}" if differs else None


def report(failures, cases):
    for f in failures:
        print(f)
    print(f"{cases} cases, {len(failures)} differ")
    return 1 if failures else 0


def main():
    if sys.argv[1] == "tree":
        write_tree(sys.argv[2])
        return 0
    given = json.load(open(sys.argv[2]))
    text = Text(given["tree"])
    sheets = {k: argb(Image.open(given["sheets"][str(k)])) for k in (3, 4)}
    digit_sheet = argb(Image.open(given["digits"]))

    def draw(canvas, a):
        kind = a["kind"]
        if kind == "message":
            text.message(canvas, a["codes"], a["x"], a["y"], a["sx"], a["colour"], a["grey"], a["selection"], a["sy"])
        elif kind == "text":
            text.message(canvas, ascii_codes(a["bytes"]), a["x"], a["y"], a["sx"], a["colour"], a["grey"], -1,
                         a["sy"])
        elif kind == "run":
            text.glyph_run(canvas, a["codes"], a["x"], a["y"], a["colour"], a["sx"], a["sy"], a["line_scale"],
                           a["count"], a["count_spaces"])
        elif kind == "icon":
            icon(canvas, sheets, a["item"], a["x"], a["y"], a["height"], a["width"], a["wide"])
        elif kind == "count":
            bank = np.where((digit_sheet >> 24) != 0, a["ink"], digit_sheet)
            count(canvas, bank, a["digits"], a["x"], a["y"], a["low_row"], a["percent"])

    return judge_cases(given, draw)


def judge_cases(given, draw):
    """Draws every case of `given` with draw(canvas, case) on a 640 x 480 canvas
    of given["background"], a RuntimeError being the case's error, and judges
    each picture against the runtime's PNG; prints the differences and the
    count, and returns the exit status."""
    failures = []
    for case in given["cases"]:
        canvas = np.full((480, 640), given["background"], dtype=np.int64)
        try:
            draw(canvas, case)
            error = ""
        except RuntimeError as e:
            error = str(e)
        if error != case.get("error", ""):
            failures.append(f"{case['name']}: error {error!r}, the runtime gave {case.get('error', '')!r}")
            continue
        failure = compare_picture(canvas, case, given["compare"])
        if failure:
            failures.append(failure)
    return report(failures, len(given["cases"]))


if __name__ == "__main__":
    sys.exit(main())
