#!/usr/bin/python3
"""The title screens in headless screenshots, drawn again with numpy from the
fixture's three title pictures (PNGs the test wrote from the fixture, not from
the decoder), the tree's font pages and the menu canvas's blend rule, and
compared with ImageMagick (compare -metric AE must say 0).

    title_check.py <tree> <pictures-dir> <case> <shot.bmp> [<option.json>]

Cases:
  fade_in      the title background under the black fade; the amount is
               searched in 100..160 (half way is 127)
  press_start  the background and the press-start row (sheet y 32, 512 x 32
               at 64, 304) in white at an alpha searched in 0..255
  menu         the menu on NEW GAME: the three sheet rows (513 x 33 from
               y 64, 96, 128 at 64, 240 + 32 k) and MULTIPLAYER and QUIT at
               scale 1, centred in 513 from x 64 at y 336 and 368, each over a
               black shadow at +3, +3; the selected row in the breathing colour
               (searched over its 33 levels 0xBFBFBF..0xFFFFFF), the others
               0x7F7F7F
  option       the OPTION screen with the capture box: darkened background,
               heading, view, controller count, the 34 rows (labels and values
               from option.json), the marker of row 0, the box and its two
               lines, the help and the Back line
  multiplayer  SOLO, LOBBY and BACK at scale 1, centred in 640 at y 288, 320
               and 352 over black shadows at +3, +3; SOLO white, the others
               0x7F7F7F
  lobby        the lobby as it first opens: darkened (12, 176, 616, 300),
               "LOBBY" and the six rows centred at scale 0.65 (row 0
               white, the others 0x7F7F7F), the address (lobby.json) at
               (24, 350) scale 0.55, its phrase in two lines split at the
               first space from the middle at (24, 376) and (24, 398) scale
               0.5 in 0xBFBFBF and the help line at (24, 454) scale 0.35

The background: opaque black, picture 0 stretched over 640 x 480 from
(0, 0)-(w x 640 / 1024, h x 480 / 512), caption 1 (0, 460)-(352, 512) at
(20, 396) over its 0xC0000000 shadow at (23, 399), caption 2 (272, 432)-
(512, 464) at (348, 418) over its shadow at (351, 421).
"""
import json
import os
import pathlib
import subprocess
import sys

import numpy as np
from PIL import Image

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1] / "menus"))
sys.path.insert(0, str(HERE.parents[1] / "fixtures"))
import canvas_check  # noqa: E402
import text_check  # noqa: E402
from font_widths import WIDTHS  # noqa: E402

F = np.float32


def argb(path):
    rgba = np.array(Image.open(path).convert("RGBA"), dtype=np.int64)
    return rgba[..., 3] << 24 | rgba[..., 0] << 16 | rgba[..., 1] << 8 | rgba[..., 2]


def blit0(canvas, tex, x, y, w, h, left, top, right, bottom, colour, corners_256=False):
    """blit_rotated at angle 0 without mirror, vectorised: pixel (x + j, y + i)
    from texel (left + (right - left) j / w, top + (bottom - top) i / h)."""
    th, tw = tex.shape
    colour &= 0xFFFFFFFF
    if corners_256:
        left, right = left * tw // 256, right * tw // 256
        top, bottom = top * th // 256, bottom * th // 256
    if w < 1 or h < 1 or left < 0 or top < 0 or right > tw or bottom > th or right < left or bottom < top:
        return
    i, j = np.mgrid[0:h, 0:w]
    px, py = x + j, y + i
    scol = left + (right - left) * j // w
    srow = top + (bottom - top) * i // h
    keep = (px >= 0) & (px < canvas.shape[1]) & (py >= 0) & (py < canvas.shape[0]) & (scol < tw) & (srow < th)
    canvas[py[keep], px[keep]] = canvas_check.blend(canvas[py[keep], px[keep]], tex[srow[keep], scol[keep]], colour)


text_check.blit = blit0  # the glyph cells are angle-0 blits


class Fonts(text_check.Text):
    def __init__(self, tree):  # the pages only: these texts name no items
        self.plain = [argb(os.path.join(tree, "textures", "fonts", f"000{k}.tga")) for k in range(4)]
        self.grey = [text_check.grey_page(p) for p in self.plain]
        self.names = []

    def text(self, canvas, s, x, y, scale, colour):
        self.message(canvas, text_check.ascii_codes(s.encode()), x, y, scale, colour & 0xFFFFFFFF, True, -1, scale)


def text_width(s, scale):
    width = F(0)
    for b in s.encode():
        w = 14 if b == 32 else WIDTHS[b - 32] if 32 <= b <= 139 else WIDTHS[31]
        width = F(width + F(F(w) * F(scale)))
    return int(width)


def blit_scaled(canvas, tex, x, y, w, h, sx, sy, sw, sh, colour):
    p = [v & 0xFFFFFFFF for v in (x, y, w, h, sx, sy, sw, sh, colour)] + [0] * 15
    canvas_check.blit_scaled(canvas, tex, p, tex.size)


def background(pictures):
    canvas = np.full((480, 640), 0xFF000000, dtype=np.int64)
    t0, sheet = pictures[0], pictures[2]
    h, w = t0.shape
    blit0(canvas, t0, 0, 0, 640, 480, 0, 0, w * 640 // 1024, h * 480 // 512, 0xFFFFFFFF)
    blit0(canvas, sheet, 23, 399, 352, 52, 0, 460, 352, 512, 0xC0000000)
    blit0(canvas, sheet, 20, 396, 352, 52, 0, 460, 352, 512, 0xFFFFFFFF)
    blit0(canvas, sheet, 351, 421, 240, 32, 272, 432, 512, 464, 0xC0000000)
    blit0(canvas, sheet, 348, 418, 240, 32, 272, 432, 512, 464, 0xFFFFFFFF)
    return canvas


def fade(canvas, colour, amount):
    out = canvas.copy()
    canvas_check.fade(out, [colour, amount])
    return out


def menu(base, pictures, fonts, cursor, pulse):
    canvas = base.copy()
    sheet = pictures[2]
    for item in range(3):
        y, sy = 240 + 32 * item, 64 + 32 * item
        colour = 0xFF000000 | (pulse if item == cursor else 0x7F7F7F)
        blit_scaled(canvas, sheet, 67, y + 3, 513, 33, 0, sy, 513, 33, 0xFF000000)
        blit_scaled(canvas, sheet, 64, y, 513, 33, 0, sy, 513, 33, colour)
    for k, word in enumerate(("MULTIPLAYER", "QUIT")):
        x = 64 + (513 - text_width(word, 1.0)) // 2
        y = 336 + 32 * k
        fonts.text(canvas, word, x + 3, y + 3, 1.0, 0xFF000000)
        fonts.text(canvas, word, x, y, 1.0, 0xFF000000 | (pulse if 3 + k == cursor else 0x7F7F7F))
    return canvas


def option(base, fonts, rows):
    canvas = base.copy()
    white, selected = 0xFFFFFFFF, 0xFFFFFF70
    canvas_check.darken(canvas, [10, 10, 620, 462])
    fonts.text(canvas, "OPTION", 26, 14, 0.9, white)
    fonts.text(canvas, rows["view"], 26, 44, 0.65, white)
    fonts.text(canvas, rows["controllers"], 342, 49, 0.48, white)
    for i, (label, value) in enumerate(zip(rows["labels"], rows["values"])):
        colour = selected if i == rows["cursor"] else white
        fonts.text(canvas, label, 32, 64 + 11 * i, 0.48, colour)
        if value:
            fonts.text(canvas, value, 245, 64 + 11 * i, 0.48, colour)
        if i == rows["cursor"]:
            canvas_check.fill(canvas, [20, 68 + 11 * i, 4, 7, selected])
    canvas_check.darken(canvas, [28, 188, 584, 96])
    fonts.text(canvas, rows["prompt"], 48, 209, 0.68, white)
    fonts.text(canvas, "Escape: cancel", 48, 243, 0.58, white)
    fonts.text(canvas, rows["help"], 22, 450, 0.45, white)
    fonts.text(canvas, rows["back"], 22, 465, 0.45, white)
    return canvas


def multiplayer(base, fonts):
    canvas = base.copy()
    for k, word in enumerate(("SOLO", "LOBBY", "BACK")):
        x, y = (640 - text_width(word, 1.0)) // 2, 288 + 32 * k
        fonts.text(canvas, word, x + 3, y + 3, 1.0, 0xFF000000)
        fonts.text(canvas, word, x, y, 1.0, 0xFFFFFFFF if k == 0 else 0xFF7F7F7F)
    return canvas


def lobby(base, fonts, lobby_json):
    canvas = base.copy()
    canvas_check.darken(canvas, [12, 176, 616, 300])
    rows = ["CREATE LOBBY", "HOST: PLAYER 1 / GUEST: PLAYER 2", "ADDRESS / PHRASE", "CONNECT",
            "COPY ADDRESS  (L/R)", "BACK"]
    for k, word in enumerate(["LOBBY"] + rows):
        y = 184 if k == 0 else 210 + 23 * (k - 1)
        fonts.text(canvas, word, (640 - text_width(word, 0.65)) // 2, y, 0.65, 0xFFFFFFFF if k <= 1 else 0xFF7F7F7F)
    fonts.text(canvas, lobby_json["address"], 24, 350, 0.55, 0xFFFFFFFF)
    phrase = lobby_json["phrase"]
    split = phrase.find(" ", len(phrase) // 2)
    fonts.text(canvas, phrase[:split], 24, 376, 0.5, 0xFFBFBFBF)
    fonts.text(canvas, phrase[split + 1:], 24, 398, 0.5, 0xFFBFBFBF)
    fonts.text(canvas, "Ctrl/Cmd+C: IP, Shift+C: phrase, V: paste. Clipboard row also works on pad.", 24, 454, 0.35,
               0xFFBFBFBF)
    return canvas


def save(canvas, path):
    rgba = np.stack([(canvas >> 16) & 0xFF, (canvas >> 8) & 0xFF, canvas & 0xFF, np.full_like(canvas, 255)], axis=-1)
    Image.fromarray(rgba.astype(np.uint8), "RGBA").save(path)


def main():
    tree, pictures_dir, case, shot = sys.argv[1:5]
    pictures = [argb(os.path.join(pictures_dir, f"title{i}.png")) for i in range(3)]
    fonts = Fonts(tree)
    seen = argb(shot) | 0xFF000000
    base = background(pictures)
    if case == "fade_in":
        candidates = [(f"black fade {m}", lambda m=m: fade(base, 0, m)) for m in range(100, 161)]
    elif case == "press_start":
        def press(a):
            canvas = base.copy()
            blit_scaled(canvas, pictures[2], 64, 304, 512, 32, 0, 32, 512, 32, a << 24 | 0xFFFFFF)
            return canvas
        candidates = [(f"press start alpha {a}", lambda a=a: press(a)) for a in range(256)]
    elif case == "menu":
        candidates = [(f"menu pulse {0x010101 * v:06X}", lambda v=v: menu(base, pictures, fonts, 1, 0x010101 * v))
                      for v in range(191, 256, 2)]
    elif case == "option":
        rows = json.load(open(sys.argv[5]))
        candidates = [("option screen", lambda: option(base, fonts, rows))]
    elif case == "multiplayer":
        candidates = [("multiplayer screen", lambda: multiplayer(base, fonts))]
    elif case == "lobby":
        lobby_json = json.load(open(sys.argv[5]))
        candidates = [("lobby screen", lambda: lobby(base, fonts, lobby_json))]
    else:
        print(f"unknown case {case}")
        return 2
    for name, draw in candidates:
        ref = draw()
        if np.array_equal(ref, seen):
            path = shot[:-4] + ".ref.png"
            save(ref, path)
            diff = subprocess.run(["compare", "-metric", "AE", shot, path, "null:"], capture_output=True, text=True)
            if diff.stderr.strip() != "0":
                print(f"{case}: numpy matched {name}, compare says {diff.stderr.strip()}")
                return 1
            print(f"{case}: {name}")
            return 0
    # The closest candidate, to tell how far off the picture is.
    best = min(candidates, key=lambda c: int(np.count_nonzero(c[1]() != seen)))
    ref = best[1]()
    save(ref, shot[:-4] + ".ref.png")
    ys, xs = np.nonzero(ref != seen)
    print(f"{case}: no candidate matches; closest {best[0]}: {len(ys)} pixels differ, first at "
          f"{(int(xs[0]), int(ys[0])) if len(ys) else None}: {int(seen[ys[0], xs[0]]):08X} "
          f"against {int(ref[ys[0], xs[0]]):08X}" if len(ys) else "")
    return 1


if __name__ == "__main__":
    sys.exit(main())
