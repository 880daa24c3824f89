#!/usr/bin/python3
"""The typewriter screen, drawn again from its pictures and the font pages.

    typewriter_check.py <cases.json>

Every case names the PNG the runtime drew and the screen's state (mode, phase,
cursor, top, blink, choice, characters shown, the player typing and the 15
slots). The reference follows the screen's rules: the black canvas, the two
paper quads, the title, the cursor bar, the tint of the list area, the five
rows (number, damaged mark, the save line whole or typing, the empty text),
the blinking arrows and the phase's messages; quads and glyph runs are those
of canvas_check.py and text_check.py. The pictures come as PNGs, the font
pages and messages from the data tree (PIL, struct). Each reference is
compared with ImageMagick compare -metric AE and must be 0.
"""
import json
import os
import struct
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canvas_check  # noqa: E402
import text_check  # noqa: E402
from text_check import F, WIDTHS, argb  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "runtime"))
from pause_check import system_message  # noqa: E402

WHITE, GREEN, RED, GREY = 0xFFFFFFFF, 0xFF20FF20, 0xFFFF2020, 0xFF606060
TYPE_SPACE = [28, 29, 29, 28, 28, 29, 29, 28, 28, 29, 27, 30, 28, 29, 29, 29, 29, 28]
OWN_TEXTS = {
    460: b"Now loading from the save file. \n\nDo not close the game or \nturn off the device. ",
    463: b"Save games",
    484: b"Now saving to the save file. \n\nDo not close the game or \nturn off the device. ",
}


def f32_bits(v):
    return struct.unpack("<I", struct.pack("<f", float(v)))[0]


class Screen:
    def __init__(self, tree, pictures):
        self.text = text_check.Text(tree)
        self.tree = tree
        self.pictures = pictures
        self.background = None

    def codes(self, n):
        if n in OWN_TEXTS:
            return text_check.ascii_codes(OWN_TEXTS[n])
        return system_message(self.tree, n)

    def sprite(self, canvas, tex, x, y, w, h, u0, v0, u1, v1, colour):
        corners = [(x, y, u0, v0), (x + w, y, u1, v0), (x, y + h, u0, v1), (x + w, y + h, u1, v1)]
        p = []
        for cx, cy, cu, cv in corners:
            p += [f32_bits(F(cx)), f32_bits(F(cy)), f32_bits(F(cu)), f32_bits(F(cv)), colour, 0]
        canvas_check.quad(canvas, tex, p, tex.size)

    def glyph(self, canvas, code, x, y, colour):
        self.text.glyph_run(canvas, [code, 0xFFFF], x, y, colour, 1, 1, 1, 0, False)

    def message(self, canvas, n, x, y, colour, scale, line, count=0, spaces=False):
        self.text.glyph_run(canvas, self.codes(n), x, y, colour, scale, scale, line, count, spaces)

    def line(self, canvas, s, y, k, typing, m):
        n = s["player"]
        tens, units = s["save_count"] // 10, s["save_count"] % 10
        if not typing:
            self.message(canvas, 208 + n, 132, y, k, 1, 1)
            self.glyph(canvas, 15, 230, y, k)
            self.glyph(canvas, 16 + tens, 262, y, k)
            self.glyph(canvas, 16 + units, 288, y, k)
            self.glyph(canvas, 15, 320, y, k)
            self.message(canvas, 215 + s["save_room"], 352, y, k, 1, 1)
            return
        if 2 < m <= 8 - n:
            self.message(canvas, 208 + n, 132, y, k, 1, 1, m - 2, True)
        if m >= 9 - n:
            self.message(canvas, 208 + n, 132, y, k, 1, 1)
            self.glyph(canvas, 15, 230, y, k)
        if m >= 11 - n:
            self.glyph(canvas, 16 + tens, 262, y, k)
        if m >= 12 - n:
            self.glyph(canvas, 16 + units, 288, y, k)
        if m >= 13 - n:
            self.glyph(canvas, 15, 320, y, k)
        room = s["save_room"]
        if not 1 <= room <= 18:
            raise RuntimeError("typewriter: missing Type_Space save room")
        t = TYPE_SPACE[room - 1]
        if 15 - n <= m < t - n:
            self.message(canvas, 215 + room, 352, y, k, 1, 1, m + n - 14, True)
        elif m >= t - n:
            self.message(canvas, 215 + room, 352, y, k, 1, 1)

    def paper(self):
        # The same in every case: drawn once.
        if self.background is None:
            canvas = np.full((480, 640), 0xFF000000, dtype=np.int64)
            self.sprite(canvas, self.pictures[0], 0, 0, 512, 480, 0, 0, 1, 0.93, 0xFF909090)
            self.sprite(canvas, self.pictures[1], 512, 0, 128, 480, 0, 0, 0.24, 0.93, 0xFF909090)
            self.background = canvas
        return self.background.copy()

    def draw(self, canvas, st):
        canvas[:] = self.paper()
        phase, cursor, top = st["phase"], st["cursor"], st["top"]
        if phase in (0, 1, 3, 4, 5):
            title = self.codes(463)
            width = sum(14 if c == 0xFF01 else WIDTHS[c] for c in title if c != 0xFFFF)
            self.text.glyph_run(canvas, title, 320 - width // 2, 32, WHITE, 1, 1, 1, 0, False)
            self.sprite(canvas, self.pictures[2], 32, (cursor - top) * 40 + 103, 16, 30, 0.470703125, 0,
                        0.501953125, 0.0625, 0xFF808080)
            area = canvas[96:310, 16:616]
            tinted = np.full(area.shape, 0xFF000000, dtype=np.int64)
            for shift in (16, 8, 0):
                tinted |= ((116 * ((area >> shift) & 0xFF) + 1536) >> 7) << shift
            canvas[96:310, 16:616] = tinted
            for r in range(5):
                s = st["slots"][top + r]
                y = 40 * r + 108
                colour = RED if s["damaged"] else WHITE if s["present"] else GREY
                if s["slot"] > 9:
                    self.glyph(canvas, 16 + s["slot"] // 10, 60, y, colour)
                self.glyph(canvas, 16 + s["slot"] % 10, 86, y, colour)
                self.glyph(canvas, 14, 118, y, colour)
                if s["damaged"]:
                    for rr in range(14):
                        for cc in range(8):
                            if rr in (0, 13) or cc in (0, 7) or (cc in (3, 4) and (3 <= rr <= 8 or rr == 10)):
                                canvas[y + 7 + rr, 126 + cc] = 0xFFFF0000
                elif s["present"]:
                    if s["game_mode"] > 2:
                        raise RuntimeError("typewriter: original file-name colour for game mode is unresolved")
                    if s["save_count"] > 99:
                        raise RuntimeError("typewriter: save count outside original MesNumTbl")
                    k = [WHITE, GREEN, RED][s["game_mode"]]
                    self.line(canvas, s, y, k, phase == 4 and r == cursor - top, st["shown"])
                else:
                    self.message(canvas, 215, 132, y, GREY, 1, 1)
        if phase == 0 and st["wait"] % 30 < 20:
            arrow(canvas, 320, 90, "up")
            arrow(canvas, 320, 90, "down")
        self.messages_of_phase(canvas, st)
        return canvas

    def messages_of_phase(self, canvas, st):
        phase, load = st["phase"], st["mode"] == 1
        n = st["message"]
        scale, line = 0.71, 0.75
        if phase in (3, 4):
            self.message(canvas, n, 90, 311, WHITE, scale, line)
        elif phase == 5:
            self.message(canvas, n, 236, 311, WHITE, scale, line)
        elif phase == 2:
            self.message(canvas, n, 275, 194, GREEN, scale, line)
        elif phase == 6:
            self.message(canvas, n, 242 if load else 226, 194 if load else 224, GREEN, scale, line)
        elif phase in (1, 8):
            colour = WHITE if phase == 1 else GREEN
            if phase == 1:
                self.message(canvas, n, 210 if n == 482 else 240, 311, colour, scale, line)
            else:
                self.message(canvas, 253, 240, 311, colour, scale, line)
            self.message(canvas, 466, 290, 360, colour, scale, line)
            arrow(canvas, 256, (358 if load and phase == 1 else 359), "right" if st["choice"] == 0 else "right_lower")


def arrow(canvas, x, y, kind):
    tri = {"up": [(x, y), (x + 8, y - 8), (x + 16, y)],
           "down": [(x, y + 226), (x + 8, y + 234), (x + 16, y + 226)],
           "right": [(x, y), (x, y + 16), (x + 8, y + 8)],
           "right_lower": [(x, y + 22), (x, y + 38), (x + 8, y + 30)]}[kind]
    (ax, ay), (bx, by), (cx, cy) = tri

    def edge(px, py, qx, qy, sx, sy):
        return (qx - px) * (sy - py) - (qy - py) * (sx - px)

    area = edge(ax, ay, bx, by, cx, cy)
    for py in range(min(ay, by, cy), max(ay, by, cy) + 1):
        for px in range(min(ax, bx, cx), max(ax, bx, cx) + 1):
            sx, sy = px + 0.5, py + 0.5
            if all(e * area >= 0 for e in (edge(ax, ay, bx, by, sx, sy), edge(bx, by, cx, cy, sx, sy),
                                            edge(cx, cy, ax, ay, sx, sy))):
                if 0 <= px < 640 and 0 <= py < 480:
                    canvas[py, px] = 0xFFC0C0C0


def main():
    given = json.load(open(sys.argv[1]))
    pictures = [argb(Image.open(p)) for p in given["pictures"]]
    screen = Screen(given["tree"], pictures)
    return text_check.judge_cases(given, lambda canvas, case: screen.draw(canvas, case))


if __name__ == "__main__":
    sys.exit(main())
