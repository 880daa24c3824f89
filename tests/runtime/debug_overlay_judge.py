#!/usr/bin/python3
"""Judges a picture of the debug menu's overlay against the picture under it,
from the overlay's layout alone: every pixel outside the panel is the one
under it with each channel halved; the panel, its bar and the highlight of
the selected row have their colours; ink lies only in the boxes of the texts;
the row window shows the rows the selection calls for; the selected row's
value is drawn in the value colour, the others in white. With "counted",
the rows are a test's whose row i has a title of i + 1 glyphs, and each
shown title must have as many.

    debug_overlay_judge.py <under.png> <overlay.png> <selected> <rows> <scale> [counted]

A scale of 2 judges a window's 1280 x 960 picture of the 640 x 480 frame,
taking every second pixel.
"""
import sys

import numpy
from PIL import Image

PANEL = (0x12, 0x1C, 0x24)
BAR = (0x52, 0xC9, 0xDD)
HIGHLIGHT = (0x24, 0x46, 0x57)
WHITE = (0xFF, 0xFF, 0xFF)
VALUE_SELECTED = (0x9A, 0xE5, 0xF0)
ROW_TOP, ROW_STEP, VISIBLE = 112, 30, 8


def load(path, scale):
    rgb = numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.int32)
    return rgb[::scale, ::scale] if scale > 1 else rgb


def is_colour(img, colour):
    return numpy.all(img == numpy.array(colour, dtype=numpy.int32), axis=-1)


def text_boxes(first, end):
    """(x0, y0, x1, y1) of every text the overlay writes, inclusive: a text's
    glyph cells are 28 pixels high whatever its width scale."""
    lines = [(44, 42), (44, 78), (44, 364), (44, 386), (44, 410), (44, 432)]
    for k in range(end - first):
        top = ROW_TOP + ROW_STEP * k
        lines.append((44, top + 2))
    boxes = [(x, y, 600, min(y + 27, 455)) for x, y in lines]
    for k in range(end - first):
        top = ROW_TOP + ROW_STEP * k
        boxes[6 + k] = (44, top + 2, 236, top + 29)
        boxes.append((244, top + 2, 600, top + 29))
    return boxes


def glyph_runs(ink_columns):
    runs, inside = 0, False
    for inked in ink_columns:
        if inked and not inside:
            runs += 1
        inside = inked
    return runs


def judge(under, over, selected, rows, counted):
    assert under.shape == over.shape == (480, 640, 3), (under.shape, over.shape)
    dim = (under >> 1) & 0x7F
    panel = numpy.zeros((480, 640), dtype=bool)
    panel[24:456, 24:616] = True
    assert numpy.array_equal(over[~panel], dim[~panel]), "outside the panel the picture is the one under it, dimmed"
    assert is_colour(over[24:27, 24:616], BAR).all(), "the bar"

    first = 0 if selected < VISIBLE else selected - (VISIBLE - 1)
    end = min(VISIBLE if selected < VISIBLE else selected + 1, rows)
    k_sel = selected - first
    hl = numpy.zeros((480, 640), dtype=bool)
    top = ROW_TOP + ROW_STEP * k_sel
    hl[top:top + 29, 36:604] = True

    plain = (is_colour(over, PANEL) & ~hl) | (is_colour(over, HIGHLIGHT) & hl)
    plain[24:27, 24:616] = True
    ink = panel & ~plain
    boxes = numpy.zeros((480, 640), dtype=bool)
    for x0, y0, x1, y1 in text_boxes(first, end):
        boxes[y0:y1 + 1, x0:x1 + 1] = True
    stray = ink & ~boxes
    assert not stray.any(), f"ink outside the text boxes at {numpy.argwhere(stray)[:5].tolist()}"
    assert not (is_colour(over, HIGHLIGHT) & ~hl & panel).any(), "highlight only on the selected row"
    assert is_colour(over[top:top + 29, 36:44], HIGHLIGHT).all(), "the highlight bar's left end"
    assert is_colour(over[top:top + 29, 560:604], HIGHLIGHT).all(), "the highlight bar's right end"

    for k in range(end - first):
        row = first + k
        top = ROW_TOP + ROW_STEP * k
        title = ink[top + 2:top + 30, 44:237]
        assert title.any(), f"slot {k} has a title"
        if counted:
            assert glyph_runs(title.any(axis=0)) == row + 1, f"window slot {k} shows row {row}"
        value = over[top + 2:top + 30, 244:601][ink[top + 2:top + 30, 244:601]]
        assert len(value), f"slot {k} has a value"
        want = VALUE_SELECTED if row == selected else WHITE
        assert (value == numpy.array(want)).all(axis=-1).any(), f"slot {k} value colour"
    for k in range(end - first, VISIBLE):
        top = ROW_TOP + ROW_STEP * k
        assert not ink[top:top + 30].any(), f"slot {k} is empty"
    return first, end


def main():
    under_path, over_path, selected, rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    scale = int(sys.argv[5])
    counted = len(sys.argv) > 6 and sys.argv[6] == "counted"
    first, end = judge(load(under_path, scale), load(over_path, scale), selected, rows, counted)
    print(f"debug overlay: rows {first}..{end - 1} shown, ok")


if __name__ == "__main__":
    main()
