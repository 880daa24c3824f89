#!/usr/bin/python3
"""The ranking screen, drawn again from its wallpaper and the font pages.

    ranking_check.py <cases.json>

Every case names the PNG the runtime drew and the state of the game clear
(system-data message, results shown and their alpha, game mode, rank, times,
counts, record kind, flag 75, best-time rank, fade and notice). The reference
follows the screen's rules: the black canvas, the centred system-data lines
at 0.75, the two wallpaper quads, the texts of mode 0 or mode 3, the time
digits, the darkening of the fade and the notice; quads and glyph runs are
those of canvas_check.py and text_check.py. The wallpapers come as PNGs, the
font pages and messages from the data tree (PIL, struct). Each reference is
compared with ImageMagick compare -metric AE and must be 0.
"""
import json
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import text_check  # noqa: E402
from text_check import WIDTHS, argb  # noqa: E402
from typewriter_check import Screen  # noqa: E402

SYSTEM_TEXTS = {
    0: (b"Checking the system data file. \n\nDo not close the game or \nturn off the device. ", 176),
    11: (b"Saving system setup data. \n\nDo not close the game or \nturn off the device. ", 176),
    13: (b"Failed to save system setup data. \n\nPress START button to cancel saving \nsystem setup data. ", 176),
    14: (b"The system data file is corrupted. \n\nPress START button to cancel saving \nsystem setup data. ", 136),
}
RANK_LETTERS = {1: 33, 2: 34, 4: 35, 8: 36, 16: 37, 32: 38}


class Ranking(Screen):
    def single(self, canvas, code, x, y, colour):
        self.text.glyph_run(canvas, [code, 0xFFFF], x, y, colour, 1, 1, 1, 0, False)

    def system_message(self, canvas, kind):
        text, y = SYSTEM_TEXTS[kind]
        codes = text_check.ascii_codes(text)
        y = np.float32(y)
        line = []
        for c in codes:
            if c in (0xFF00, 0xFFFF):
                width = np.float32(0)
                for d in line:
                    width = np.float32(width + np.float32(WIDTHS[d] if d < 126 else 14 if d == 0xFF01 else 0))
                width = np.float32(width * np.float32(0.75))
                x = np.float32(np.float32(320) - np.float32(width / np.float32(2)))
                self.text.glyph_run(canvas, line + [0xFFFF], x, y, 0xFFFFFFFF, 0.75, 0.75, 0.75, 0, False)
                y = np.float32(y + np.float32(22.5))
                line = []
                if c == 0xFFFF:
                    break
            else:
                line.append(c)

    def time(self, canvas, x, y, n, colour, fields, mode):
        h, m, s, c = n // 216000, n // 3600 % 60, n // 60 % 60, n % 60 * 10 // 6
        if mode == 3:
            h = 0
            if n >= 216000:
                m, s, c = 59, 59, 99
        elif h >= 100:
            h, m, s = 99, 59, 59
        hours = fields & 8
        if hours:
            self.single(canvas, 16 + h // 10, x, y, colour)
            self.single(canvas, 16 + h % 10, x + 20, y, colour)
            self.single(canvas, 26, x + 40, y, colour)
            x += 54
        if fields & 4:
            if hours or m // 10:
                self.single(canvas, 16 + m // 10, x, y, colour)
            self.single(canvas, 16 + m % 10, x + 20, y, colour)
            self.single(canvas, 26 if hours else 7, x + 40, y, colour)
            x += 54
        if fields & 2:
            self.single(canvas, 16 + s // 10, x, y, colour)
            self.single(canvas, 16 + s % 10, x + 20, y, colour)
            x += 40
            if not hours:
                self.single(canvas, 2, x, y, colour)
                x += 14
        if fields & 1:
            self.single(canvas, 16 + c // 10, x, y, colour)
            self.single(canvas, 16 + c % 10, x + 20, y, colour)

    def rank(self, canvas, x, y, colour, rank):
        if rank not in RANK_LETTERS:
            raise RuntimeError("DispRank: rank outside AllRanking values")
        self.single(canvas, RANK_LETTERS[rank], x, y, colour)

    def results(self, canvas, st):
        a = st["alpha"] << 24
        white, green = a | 0xFFFFFF, a | 0x20FF20
        if st["mode"] == 0:
            for n, x, y in ((265, 64, 64), (269, 32, 175), (270, 32, 240), (271, 32, 304), (272, 32, 368)):
                self.message(canvas, n, x, y, white, 1, 1)
            self.rank(canvas, 576, 175, white, st["rank"])
            self.time(canvas, 416, 240, st["clear_time"], white, 14, 0)
            for count, y in ((st["saves"], 304), (st["retries"], 368)):
                self.single(canvas, 16 + count // 10, 544, y, white)
                self.single(canvas, 16 + count % 10, 572, y, white)
        elif st["mode"] == 3:
            for n, x, y in ((264, 121, 64), (266, 40, 128), (268, 119, 224), (269, 78, 328)):
                self.message(canvas, n, x, y, white, 1, 1)
            for n, x, y in ((267, 360, 128), (268, 439, 224), (269, 398, 328)):
                self.message(canvas, n, x, y, green, 1, 1)
            kind = st["record_kind"]
            self.time(canvas, 88, 264, st["clear_time"], a | (0xFF2020 if kind != 0 else 0xFFFFFF), 7, 3)
            self.time(canvas, 408, 264, st["shown_time"], a | (0xFF2020 if kind == 2 else 0x20FF20), 7, 3)
            if not st["flag75"]:
                self.rank(canvas, 149, 368, white, st["rank"])
            if st["best_rank"] != 32:
                self.rank(canvas, 469, 368, green, st["best_rank"])

    def draw_clear(self, canvas, st):
        canvas[:] = 0xFF000000
        if st["system_type"] >= 0:
            self.system_message(canvas, st["system_type"])
        if not st["shown"]:
            return canvas
        self.sprite(canvas, self.pictures[0], 0, 0, 512, 480, 0, 0, 1.0, 0.93, 0xFF808080)
        self.sprite(canvas, self.pictures[1], 512, 0, 128, 480, 0, 0, 0.5, 0.93, 0xFF808080)
        self.results(canvas, st)
        b = int(np.float32(st["fade"])) & 0xFF
        if b:
            keep = 128 - ((b + 1) >> 1)
            out = np.full(canvas.shape, 0xFF000000, dtype=np.int64)
            for shift in (16, 8, 0):
                out |= np.minimum(255, (((canvas >> shift) & 0xFF) * keep + 64) >> 7) << shift
            canvas[:] = out
        if st["notice"] >= 0:
            self.message(canvas, st["notice"], st["notice_x"], st["notice_y"],
                         (st["notice_alpha"] << 24) | 0xFFFFFF, 1, 1)
        return canvas


def main():
    given = json.load(open(sys.argv[1]))
    pictures = [argb(Image.open(p)) for p in given["pictures"]]
    screen = Ranking(given["tree"], pictures)
    return text_check.judge_cases(given, lambda canvas, case: screen.draw_clear(canvas, case))


if __name__ == "__main__":
    sys.exit(main())
