#!/usr/bin/python3
"""Judges the runtime's pictures of the sample rooms that draw over the
finished frame, read with PIL and numpy:

    screen_rooms_check.py warp <frame31.bmp> <frame32.bmp> <threads...bmp>
        RM_1120 through its screen grid: consecutive frames differ while the
        grid waves, the letterbox is drawn into the render texture (its bar
        is black and its lower edge bent and moving with the picture, where
        a bar drawn after the warp would end flat at row 40), and the frame
        is the same on every render-thread count.
    screen_rooms_check.py dial <shot.bmp> <state.json>
        RM_0080's dial display equals a painting of its state (cursor and
        digits from the dump) from the display's layout over the dial
        picture, drawn by the numpy model of the canvas rasteriser.
    screen_rooms_check.py monitor <early.json> <late.json>
        RM_1140's monitor shows cut 1, then cut 0, and its picture changes
        with the cut.
    screen_rooms_check.py panels <shot> <state> <shot> <state> <shot> <state>
        RM_1090 at its grabber, look-around and pouring times: the grabber's
        steel panel, then the look-around crosshair without it, then the
        pouring puzzle running over the whole screen."""

import json
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "render"))
import screen_raster_check as model  # noqa: E402


def picture(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int32)


def warp(first, second, *threads):
    a, b = picture(first), picture(second)
    moved = np.count_nonzero(np.any(a != b, axis=2))
    assert moved > 2000, "the grid does not move the picture: %d pixels" % moved
    # The bar is black; its lower edge, flat at row 40 in the render
    # texture, comes out bent by the grid's wave, and moves with it.
    assert not a[0:30].any(), "the letterbox's bar is not black"
    edge = [int(np.argmax(a[:, c].max(axis=1) > 2)) for c in range(0, 640, 8)]
    assert max(edge) - min(edge) >= 4, "the letterbox's edge is not bent: rows %d..%d" % (min(edge), max(edge))
    assert np.any(a[30:60] != b[30:60]), "the letterbox's edge does not move with the picture"
    for other in threads:
        assert np.array_equal(a, picture(other)), "%s differs from the frame of the default threads" % other
    print("warp ok", moved)


def rgb(r, g, b):
    return 0xFF000000 | r << 16 | g << 8 | b


# The dial picture (group 42) as the sample disc writes it: a brass plate of
# 216 x 144 texels with three digit windows and a confirm button, the step
# arrows at (160, 168) and (176, 168), and the segment digits 0..4 in row
# 160, 5..9 in row 208, clear around their segments.
SEGMENTS = [0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F]
SEGMENT_BOXES = [(6, 4, 26, 8), (24, 6, 28, 24), (24, 24, 28, 42), (6, 40, 26, 44), (4, 24, 8, 42), (4, 6, 8, 24),
                 (6, 22, 26, 26)]


def dial_picture():
    t = np.zeros((256, 256), dtype=np.uint64)

    def fill(x0, y0, x1, y1, c):
        t[y0:y1, x0:x1] = c
    fill(0, 0, 216, 144, rgb(176, 136, 64))
    dark = rgb(106, 80, 32)
    fill(0, 0, 216, 4, dark), fill(0, 140, 216, 144, dark), fill(0, 0, 4, 144, dark), fill(212, 0, 216, 144, dark)
    fill(4, 4, 212, 6, rgb(216, 184, 112))
    for i in range(3):
        fill(22 + 48 * i, 44, 58 + 48 * i, 96, rgb(58, 48, 32))
        fill(24 + 48 * i, 46, 56 + 48 * i, 94, rgb(16, 20, 24))
    fill(176, 104, 192, 120, rgb(192, 32, 32))
    fill(180, 108, 188, 116, rgb(224, 80, 80))
    for y in range(16):
        for x in range(16):
            if abs(x + 0.5 - 8) <= 8 * (y + 0.5) / 16:
                t[168 + y, 160 + x] = 0xFFFFFFFF
            if abs(x + 0.5 - 8) <= 8 * (16 - y - 0.5) / 16:
                t[168 + y, 176 + x] = 0xFFFFFFFF
    for d in range(10):
        x, y = (d % 5) * 32, 160 if d < 5 else 208
        for k, (x0, y0, x1, y1) in enumerate(SEGMENT_BOXES):
            if SEGMENTS[d] & (1 << k):
                fill(x + x0, y + y0, x + x1, y + y1, 0xFFFFFFFF)
    return model.Texture(256, 256, [int(v) for v in t.reshape(-1)])


def dial(shot, state):
    d = json.load(open(state))["effect_programs"]["dial"]
    assert d and d["open"], "the dial is not open: %r" % d
    got = picture(shot)
    frame = model.Frame(640, 480)
    frame.rgb = got.astype(model.F)
    texture = dial_picture()
    model.rect(frame, (216, 100, 216, 144, 0, 0, 216, 144), 0xFFFFFFFF, texture, False)
    assert d["cursor"] != 3, "the confirm cursor pulses with the frame count; the test keeps it off"
    for i, digit in enumerate(d["digits"]):
        colour = 0xFFFFC020 if i == d["cursor"] else 0xA0808080
        model.rect(frame, (240 + 48 * i, 146, 32, 48, (digit % 5) * 32, 160 if digit < 5 else 208, 31, 47), colour,
                   texture, False)
    want = frame.rgb.astype(np.int32)
    box = (slice(100, 244), slice(216, 432))
    bad = np.count_nonzero(np.any(got[box] != want[box], axis=2))
    assert bad == 0, "%d pixels of the dial display differ from the painting" % bad
    # The painting put the plate there: the frame holds its brass.
    assert tuple(got[120, 300]) == (174, 134, 63), tuple(got[120, 300])
    print("dial ok", d["digits"], d["cursor"])


def monitor(early, late):
    a = json.load(open(early))["effect_programs"]["monitor"]
    b = json.load(open(late))["effect_programs"]["monitor"]
    assert a and b, (a, b)
    assert (a["cut"], b["cut"]) == (1, 0), (a, b)
    assert a["size"] == [256, 256] and b["size"] == [256, 256], (a, b)
    assert a["checksum"] != b["checksum"], "the monitor's picture does not change with its cut"
    print("monitor ok")


def panels(grabber, grabber_state, look, look_state, pour, pour_state):
    g, l, p = picture(grabber), picture(look), picture(pour)
    ids = [sorted(e["id"] for e in json.load(open(s))["effects"] if e["id"] in (134, 137, 138))
           for s in (grabber_state, look_state, pour_state)]
    assert ids == [[134], [134, 137], [134, 137, 138]], ids
    # Steel of the grabber panel (texel (89, 129) of group 44, rgb(56, 64,
    # 72), at the canvas's 127/128 of a white corner).
    steel = (55, 63, 71)
    assert tuple(g[440, 300]) == steel, tuple(g[440, 300])
    assert tuple(l[440, 300]) != steel, "the grabber's panel is still shown"
    # The crosshair's upper line, white at 0xC0 over the scan band.
    assert min(l[220, 320]) > 180 and not min(g[220, 320]) > 180, (tuple(l[220, 320]), tuple(g[220, 320]))
    assert json.load(open(pour_state))["effect_programs"]["pour"] == {"levels": [3, 5, 0], "solved": False}
    # The pouring puzzle's backdrop covers the screen, the other panels too.
    assert np.count_nonzero(np.any(p != l, axis=2)) > 640 * 480 // 2
    print("panels ok")


if __name__ == "__main__":
    {"warp": warp, "dial": dial, "monitor": monitor, "panels": panels}[sys.argv[1]](*sys.argv[2:])
