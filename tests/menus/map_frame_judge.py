#!/usr/bin/python3
"""Judges a picture of the map screen's background and frame, or the part of
a whole map picture that only they cover, against a reference drawn from the
layout's numbers: the dark background, the pixel-centred grid every 32
pixels, the half-black frame quads (one halving per quad over a pixel) with
the circular notch round the window's top-right corner, and the frame lines.

    map_frame_judge.py <picture.png>
        the picture holds only the background and the frame: every pixel the
        reference is sure of must match it.
    map_frame_judge.py <window.png> <scale> <headless.png> [<headless.png> ...]
        a window's picture of a whole map screen (taken every `scale`
        pixels): where the reference is sure of a frame pixel and every
        headless frame of the same screen shows just that colour (no floor,
        marker or sprite over it), the window shows it too.

Pixels within a pixel of an edge of a quad or of a frame line are left out:
the raster's edge rules and supersampling decide those.
"""
import math
import sys

import numpy
from PIL import Image

W, H = 640, 480
BACKGROUND = (0x00, 0x08, 0x00)
GRID = (0x00, 0x30, 0x00)
LINE = (0x00, 0x60, 0x00)
SHADE_ALPHA = 0x80 / 255.0


def angle_point(h):
    a = h * 2 * math.pi / 65536
    return 585 + 32 * math.sin(a), 64 + 32 * math.cos(a)


def frame_geometry():
    """The frame's quads and its lines that are not pixel-centred."""
    quads = [[(0, 0), (553, 0), (553, 64), (0, 64)]]
    lines = [((56, 64), (553, 64))]
    for h in range(0x4000, 0x12001, 0x2000):
        p0, p1 = angle_point(h), angle_point(h + 0x2000)
        lines.append((p0, p1))
        if h >= 0x8000:
            edge = 0 if h % 0x10000 >= 0x8000 else 480
            quads.append([p0, p1, (p1[0], edge), (p0[0], edge)])
    lines.append(((617, 64), (585, 417)))
    quads += [[(617, 0), (640, 0), (640, 480), (617, 480)], [(56, 417), (585, 417), (585, 480), (56, 480)],
              [(0, 64), (56, 64), (56, 480), (0, 480)]]
    lines += [((585, 417), (56, 417)), ((56, 64), (56, 417))]
    return quads, lines


def centred_lines():
    """Pixel-centred lines as (colour, columns, rows) of whole pixels."""
    out = []
    for y in range(0, 480, 32):
        out.append((GRID, slice(0, W), slice(y, y + 1)))
    for x in range(16, W, 32):
        out.append((GRID, slice(x, x + 1), slice(0, H)))
    out += [(LINE, slice(0, 57), slice(240, 241)), (LINE, slice(585, W), slice(240, 241)),
            (LINE, slice(320, 321), slice(0, 65)), (LINE, slice(320, 321), slice(417, H))]
    return out


def inside(quad, xs, ys):
    """Points strictly inside a convex quad (either winding), and points
    within `margin` of its edges."""
    signs = []
    dist = numpy.full(xs.shape, numpy.inf)
    for k in range(4):
        (ax, ay), (bx, by) = quad[k], quad[(k + 1) % 4]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        if length == 0:
            continue
        cross = (ex * (ys - ay) - ey * (xs - ax)) / length
        signs.append(cross)
        dist = numpy.minimum(dist, numpy.abs(cross))
    pos = numpy.all([s > 0 for s in signs], axis=0)
    neg = numpy.all([s < 0 for s in signs], axis=0)
    return pos | neg, dist


def segment_distance(p0, p1, xs, ys):
    (ax, ay), (bx, by) = p0, p1
    ex, ey = bx - ax, by - ay
    t = numpy.clip(((xs - ax) * ex + (ys - ay) * ey) / (ex * ex + ey * ey), 0, 1)
    return numpy.hypot(xs - (ax + t * ex), ys - (ay + t * ey))


def blend(dst, alpha):
    """One half-black quad over `dst`, by the raster's rule in single precision."""
    d = dst.astype(numpy.float32)
    value = d + numpy.float32(alpha) * (numpy.float32(0) - d) + numpy.float32(0.5)
    return numpy.clip(value, 0, 255).astype(numpy.int32)


def reference():
    """The reference picture and the mask of the pixels it is sure of."""
    ys, xs = numpy.mgrid[0:H, 0:W].astype(numpy.float64) + 0.5
    picture = numpy.empty((H, W, 3), dtype=numpy.int32)
    picture[:] = BACKGROUND
    sure = numpy.ones((H, W), dtype=bool)
    grid = [c for c in centred_lines() if c[0] == GRID]
    for colour, cols, rows in grid:
        picture[rows, cols] = colour
    quads, lines = frame_geometry()
    count = numpy.zeros((H, W), dtype=numpy.int32)
    for quad in quads:
        covered, dist = inside(quad, xs, ys)
        count += covered
        sure &= dist > 1.0
    for n in range(1, count.max() + 1):
        picture[count >= n] = blend(picture[count >= n], SHADE_ALPHA)
    # The grid lies behind the quads and shows through them, halved, as the
    # items' depths order them; grid_pixels also looks at it apart.
    grid_mask = numpy.zeros((H, W), dtype=bool)
    for colour, cols, rows in grid:
        grid_mask[rows, cols] = True
    for p0, p1 in lines:
        near = segment_distance(p0, p1, xs, ys) <= 1.5
        sure &= ~near
        grid_mask &= ~near
    # The tick marks' ends are the line rule's: the marks are looked for, not judged.
    for colour, cols, rows in centred_lines():
        if colour == LINE:
            picture[rows, cols] = colour
            sure[max(rows.start - 1, 0):rows.stop + 1, max(cols.start - 1, 0):cols.stop + 1] = False
            grid_mask[max(rows.start - 1, 0):rows.stop + 1, max(cols.start - 1, 0):cols.stop + 1] = False
    return picture, sure, count > 0, grid_mask & (count == 0)


def load(path, scale=1):
    rgb = numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.int32)
    return rgb[::scale, ::scale] if scale > 1 else rgb


def mismatches(picture, want, mask):
    bad = mask & numpy.any(picture != want, axis=-1)
    where = numpy.argwhere(bad)[:5].tolist()
    return int(bad.sum()), [(x, y, picture[y, x].tolist(), want[y, x].tolist()) for y, x in where]


def grid_pixels(picture, grid):
    """The grid in the window outside the quads: every pixel of it drawn,
    also where a line clipped at the screen's edge steps on pixel edges."""
    shown = picture[grid]
    is_grid = numpy.all(shown == GRID, axis=-1)
    missing = numpy.argwhere(grid & ~numpy.all(picture == GRID, axis=-1))[:5].tolist()
    assert is_grid.all(), f"{int((~is_grid).sum())} grid pixels not drawn (y, x): {missing}"
    return is_grid.mean()


def judge_alone(path):
    picture = load(path)
    want, sure, frame, grid = reference()
    assert picture.shape == (H, W, 3), picture.shape
    count, where = mismatches(picture, want, sure)
    assert count == 0, f"{count} pixels differ from the reference (x, y, got, want): {where}"
    # The lines that the judged pixels leave out are there.
    for p0, p1 in frame_geometry()[1]:
        mid = (int((p0[0] + p1[0]) / 2), int((p0[1] + p1[1]) / 2))
        near = picture[max(mid[1] - 1, 0):mid[1] + 2, max(mid[0] - 1, 0):mid[0] + 2].reshape(-1, 3)
        assert any(tuple(p) == LINE for p in near.tolist()), f"frame line {p0}-{p1} missing at {mid}"
    drawn = grid_pixels(picture, grid)
    print(f"map frame: {int(sure.sum())} pixels as the reference, {int((sure & frame).sum())} of them shaded; "
          f"{drawn:.3f} of the grid drawn")


ANIMATION_REACH = 12


def dilate(mask, reach):
    """The pixels within `reach` pixels (a square) of the mask's."""
    out = mask.copy()
    for shift in range(1, reach + 1):
        out[shift:] |= mask[:-shift]
        out[:-shift] |= mask[shift:]
    rows = out.copy()
    for shift in range(1, reach + 1):
        out[:, shift:] |= rows[:, :-shift]
        out[:, :-shift] |= rows[:, shift:]
    return out


def judge_window(path, scale, headless_paths):
    window = load(path, scale)
    want, sure, frame, _ = reference()
    assert window.shape == (H, W, 3), window.shape
    plain = sure & frame
    for headless in headless_paths:
        # Away from whatever else a headless frame shows there: the compass
        # spins and the arrows bob, so the window's may stand elsewhere.
        plain &= ~dilate(sure & numpy.any(load(headless) != want, axis=-1), ANIMATION_REACH)
    # Enough of the frame is left to show where it lies.
    assert plain.sum() > 0.25 * (sure & frame).sum(), f"only {int(plain.sum())} plain frame pixels"
    count, where = mismatches(window, want, plain)
    assert count == 0, f"{count} frame pixels of the window differ (x, y, got, want): {where}"
    print(f"window map frame: {int(plain.sum())} frame pixels as the reference")


def main():
    if len(sys.argv) == 2:
        judge_alone(sys.argv[1])
    else:
        judge_window(sys.argv[1], int(sys.argv[2]), sys.argv[3:])


if __name__ == "__main__":
    main()
