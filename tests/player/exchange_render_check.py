#!/usr/bin/python3
"""The ITEM EXCHANGE screen's PNG frames judged with PIL and numpy.

Argument: a JSON object with "cases" (png path, cursor pane and cells,
holding, pick, action entry count and cursor, computer partner) and "bags"
(per bag the cell widths of its slots from slot 2, the equipped slot and the
cell count). The expected picture is worked out here from the screen's rules
and the game font's advances (the fixture font inks each glyph over its
advance / 2 - 2 texel columns, rows 3 to 10 of its 14-texel cell):

- 0xFF101010 wherever no sprite covers;
- the title "ITEM EXCHANGE" exactly in the columns its glyphs cover, centred
  on 320 by its width at scale 0.65, in 0xFFD4DBA8;
- the bag names in white for the bag under the cursor, else 0xFFB2B2B2;
- the equipped mark "E" in 0xFF50D090 at the equipped cell;
- the cursor frame (white) 144 wide at the first cell of a two-cell item and
  76 wide over a one-cell item, the picked cell's frame in 0xFF999999;
- the action box: border 0xFF8C8A6A and inner 0xFF101010 over rows 150 to
  165 + 32 n, the selected entry in 0xFF60C0FF and the others in 0xFFD8D8D8.
"""
import json
import pathlib
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from font_widths import WIDTHS as ADVANCE  # noqa: E402  (the shared glyph advances)

F = np.float32
BAG_X = (84, 412)
BACKGROUND = 0xFF101010
WHITE = 0xFFFFFFFF
GREY = 0xFFB2B2B2
failures = []


def check(ok, text):
    if not ok:
        failures.append(text)


def advance(ch):
    return 14 if ch == " " else ADVANCE[ord(ch) - 32]


def width(text, scale):
    total = F(0)
    for ch in text:
        total = F(total + F(advance(ch)) * F(scale))
    return total


def fitted(text, scale, fit):
    w = width(text, scale)
    return F(scale) if int(w) <= fit else F(F(F(fit) / w) * F(scale))


def ink_columns(text, x, scale):
    """The canvas columns the text's glyphs ink, drawn from x at scale."""
    scale = F(scale)
    cell = int(F(scale * F(28)))
    cols = set()
    for ch in text:
        if ch == " ":
            x += int(F(scale * F(14)))
            continue
        texels = advance(ch) // 2 - 2
        cols.update(x + j for j in range(cell) if 14 * j // cell < texels)
        x += int(F(F(advance(ch)) * scale))
    return cols


def columns_of(img, colour, rows, cols):
    y0, y1 = rows
    x0, x1 = cols
    hit = (img[y0:y1, x0:x1] == colour).any(axis=0)
    return {x0 + int(i) for i in np.nonzero(hit)[0]}


def cell_of(bag, cell):
    """First cell and width of the item covering `cell`, or None."""
    first = 0
    for w in bag["widths"]:
        if first >= bag["cells"]:
            break
        if cell < first + w:
            return first, w
        first += w
    return None


def cell_xy(pane, first):
    return BAG_X[pane] + (first % 2) * 68, 96 + (first // 2) * 48


def check_frame(img, case, pane, cell, colour, bags, what):
    found = cell_of(bags[pane], cell)
    check(found is not None, f"{case}: {what} has no item")
    first, w = found
    x, y = cell_xy(pane, first)
    x, y = x - 4, y - 4
    size = 144 if w == 2 else 76
    top = img[y, x:x + size]
    check((top == colour).all(), f"{case}: {what} top row {x}..{x + size - 1} at y {y} not all {colour:#x}")
    check(img[y, x - 1] != colour and img[y, x + size] != colour, f"{case}: {what} wider than {size}")
    check((img[y:y + 56, x] == colour).all() and (img[y:y + 56, x + size - 1] == colour).all(),
          f"{case}: {what} sides")


def check_case(case, bags):
    rgba = np.array(Image.open(case["png"]).convert("RGBA"), dtype=np.uint32)
    img = rgba[..., 3] << 24 | rgba[..., 0] << 16 | rgba[..., 1] << 8 | rgba[..., 2]
    name = case["name"]
    n = case["entries"]

    for x, y in ((2, 200), (637, 200), (300, 100), (320, 300), (230, 60), (320, 120)):
        check(img[y, x] == BACKGROUND, f"{name}: ({x}, {y}) is {img[y, x]:#x}, not the background")

    title = "ITEM EXCHANGE"
    x = 320 - int(width(title, 0.65)) // 2
    got = columns_of(img, 0xFFD4DBA8, (10, 28), (0, 640))
    want = ink_columns(title, x, fitted(title, 0.65, 592))
    check(got == want, f"{name}: title columns {sorted(got)[:3]}..{sorted(got)[-3:]} != {sorted(want)[:3]}..")

    for pane, text in ((0, "PLAYER 1"), (1, "NPC PARTNER" if case["npc"] else "PLAYER 2")):
        colour = WHITE if pane == case["pane"] else GREY
        got = columns_of(img, colour, (38, 60), (BAG_X[pane], BAG_X[pane] + 137))
        want = ink_columns(text, BAG_X[pane], fitted(text, 0.6, 136))
        check(got == want, f"{name}: bag name {text!r} in {colour:#x}: {sorted(got)} != {sorted(want)}")
        other = GREY if colour == WHITE else WHITE
        check(not columns_of(img, other, (38, 60), (BAG_X[pane], BAG_X[pane] + 137)), f"{name}: {text!r} in both")

        bag = bags[pane]
        first = sum(bag["widths"][:bag["equipped"] - 2])
        ex, ey = cell_xy(pane, first)
        got = columns_of(img, 0xFF50D090, (ey + 2, ey + 2 + 15), (ex, ex + 68))
        want = ink_columns("E", ex + 2, fitted("E", 0.55, 16))
        check(got == want, f"{name}: equipped mark of bag {pane}: {sorted(got)} != {sorted(want)}")

    check_frame(img, name, case["pane"], case["cells"][case["pane"]], WHITE, bags, "cursor frame")
    if case["holding"]:
        check_frame(img, name, case["pick"][0], case["pick"][1], 0xFF999999, bags, "picked frame")

    if n == 0:
        check(img[160, 320] == BACKGROUND, f"{name}: a box without entries")
        return
    bottom = 165 + 32 * n
    box = img[150:bottom + 1, 242:398]
    ring = np.ones(box.shape, dtype=bool)
    ring[2:-2, 2:-2] = False
    check((box[ring] == 0xFF8C8A6A).all(), f"{name}: box border")
    inner = img[152:bottom - 1, 244:396]
    allowed = np.isin(inner, [BACKGROUND, 0xFF60C0FF, 0xFFD8D8D8])
    check(allowed.all(), f"{name}: inner box holds other colours")
    check((inner == BACKGROUND).sum() > inner.size // 2, f"{name}: inner box not mostly 0xFF101010")
    for x, y in ((241, 160), (398, 160), (320, 149), (320, bottom + 1)):
        check(img[y, x] != 0xFF8C8A6A, f"{name}: border reaches ({x}, {y})")
    for k in range(n):
        band = img[158 + 32 * k:158 + 32 * k + 17, 244:396]
        selected = (band == 0xFF60C0FF).any()
        plain = (band == 0xFFD8D8D8).any()
        if k == case["action_cursor"]:
            check(selected and not plain, f"{name}: entry {k} not in the selected colour")
        else:
            check(plain and not selected, f"{name}: entry {k} not in the entry colour")


def main():
    given = json.loads(sys.argv[1])
    for case in given["cases"]:
        check_case(case, given["bags"])
    for text in failures:
        print(text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
