#!/usr/bin/python3
"""The menu canvas's operations judged against numpy references of their rules.

    canvas_check.py <cases.bin>

Each case, little-endian 32-bit words: the operation, the canvas width and
height, the texture width and height, the texel count, 24 parameter words,
the texels, the canvas before and the canvas after. Operations: 0 fill_rect,
1 darken_rect, 2 fade_toward, 3 blit_scaled, 4 blit_rotated, 5
blit_rotated_256, 6 draw_quad (four corners of x, y, u, v as floats, colour
and offset). The integer rules run on numpy's int64 with divisions that
truncate toward zero; the quad runs on float32 in the order of its rule;
cos and sin are the C library's cosf and sinf.
"""
import ctypes
import sys

import numpy as np

libm = ctypes.CDLL("libm.so.6")
libm.cosf.restype = libm.sinf.restype = ctypes.c_float
libm.cosf.argtypes = libm.sinf.argtypes = [ctypes.c_float]
F = np.float32


def tdiv(a, b):
    """Integer division truncating toward zero, elementwise."""
    a = np.asarray(a, dtype=np.int64)
    b = np.asarray(b, dtype=np.int64)
    q = np.abs(a) // np.abs(b)
    return np.where((a < 0) != (b < 0), -q, q)


def channels(p):
    p = np.asarray(p, dtype=np.int64)
    return [(p >> s) & 0xFF for s in (16, 8, 0)]


def blend(d, t, c):
    """The blits' blend of texels t under colour c over canvas pixels d."""
    d, t = np.asarray(d, dtype=np.int64), np.asarray(t, dtype=np.int64)
    k = (t >> 24) * (c >> 24) // 255
    out = np.full(d.shape, 0xFF000000, dtype=np.int64)
    for shift in (16, 8, 0):
        tc, cc, dc = (t >> shift) & 0xFF, (c >> shift) & 0xFF, (d >> shift) & 0xFF
        out |= ((tc * cc // 255) * k + dc * (255 - k)) // 255 << shift
    return np.where(k == 0, d, out)


def s32(v):
    return v - (1 << 32) if v >= 1 << 31 else v


def fill(canvas, p):
    x, y, w, h = (s32(v) for v in p[:4])
    ys, xs = np.mgrid[0:canvas.shape[0], 0:canvas.shape[1]]
    inside = (xs >= x) & (xs < x + w) & (ys >= y) & (ys < y + h)
    canvas[inside] = p[4]


def darken(canvas, p):
    x, y, w, h = (s32(v) for v in p[:4])
    ys, xs = np.mgrid[0:canvas.shape[0], 0:canvas.shape[1]]
    inside = (xs >= x) & (xs < x + w) & (ys >= y) & (ys < y + h)
    canvas[inside] = ((canvas[inside] >> 2) & 0x3F3F3F) | 0xFF000000


def fade(canvas, p):
    c, amount = p[0], p[1]
    if amount == 0:
        return
    m = min(amount, 255)
    out = np.full(canvas.shape, 0xFF000000, dtype=np.int64)
    for shift in (16, 8, 0):
        out |= (((canvas >> shift) & 0xFF) * (255 - m) + ((c >> shift) & 0xFF) * m) // 255 << shift
    canvas[:] = out


def blit_scaled(canvas, tex, p, texel_count):
    x, y, w, h, sx, sy, sw, sh = (s32(v) for v in p[:8])
    c = p[8]
    th, tw = tex.shape
    if (c >> 24) == 0 or w < 1 or h < 1 or tw == 0 or th == 0 or texel_count < tw * th:
        return
    for i in range(h):
        py = y + i
        if not 0 <= py < canvas.shape[0]:
            continue
        row = int(np.clip(sy + tdiv(sh * i, h), 0, th - 1))
        j = np.arange(w)
        px = x + j
        keep = (px >= 0) & (px < canvas.shape[1])
        cols = np.clip(sx + tdiv(sw * j, w), 0, tw - 1)
        canvas[py, px[keep]] = blend(canvas[py, px[keep]], tex[row, cols[keep]], c)


def blit_rotated(canvas, tex, p, texel_count, corners_256):
    x, y, w, h, left, top, right, bottom = (s32(v) for v in p[:8])
    c, mirror, angle = p[8], p[9], s32(p[10])
    th, tw = tex.shape
    if corners_256:
        left, right = int(tdiv(left * tw, 256)), int(tdiv(right * tw, 256))
        top, bottom = int(tdiv(top * th, 256)), int(tdiv(bottom * th, 256))
    if w < 1 or h < 1 or left < 0 or top < 0 or right > tw or bottom > th or right < left or bottom < top:
        return
    if texel_count < tw * th:
        return
    a = F(F(F(angle) * F(3.1415927)) / F(180))
    cs, sn = F(libm.cosf(a)), F(libm.sinf(a))
    i, j = np.mgrid[0:h, 0:w]
    fx = F(j.astype(F) * cs) - F(i.astype(F) * sn)
    fy = F(j.astype(F) * sn) + F(i.astype(F) * cs)

    def roundf(v):  # halves away from zero; exact in float64 for float32 inputs
        v = v.astype(np.float64)
        return np.trunc(v + np.copysign(0.5, v)).astype(np.int64)

    px, py = x + roundf(fx), y + roundf(fy)
    k = (w - 1 - j) if mirror else j
    scol = left + tdiv((right - left) * k, w)
    srow = top + tdiv((bottom - top) * i, h)
    keep = (px >= 0) & (px < canvas.shape[1]) & (py >= 0) & (py < canvas.shape[0]) & (scol < tw) & (srow < th)
    # Pixels are written in row order, each blended over what the canvas then
    # holds: a later pixel of the same place blends over the earlier one. The
    # n-th pixels of their places are blended together, n = 0, 1, ...
    yy, xx, r, q = py[keep], px[keep], srow[keep], scol[keep]
    place = yy * canvas.shape[1] + xx
    order = np.argsort(place, kind="stable")
    sorted_place = place[order]
    first = np.r_[True, sorted_place[1:] != sorted_place[:-1]]
    group_start = np.maximum.accumulate(np.where(first, np.arange(len(order)), 0))
    nth = np.empty(len(order), dtype=np.int64)
    nth[order] = np.arange(len(order)) - group_start
    for n in range(int(nth.max()) + 1 if len(nth) else 0):
        layer = nth == n
        canvas[yy[layer], xx[layer]] = blend(canvas[yy[layer], xx[layer]], tex[r[layer], q[layer]], c)


def quad(canvas, tex, p, texel_count):
    v = np.array(p[:24], dtype=np.uint32).reshape(4, 6)
    xs, ys = v[:, 0].view(F), v[:, 1].view(F)
    if not (np.isfinite(xs).all() and np.isfinite(ys).all()):
        return
    xmin, xmax, ymin, ymax = xs.min(), xs.max(), ys.min(), ys.max()
    if F(xmax - xmin) < F(0.5) or F(ymax - ymin) < F(0.5):
        return
    th, tw = tex.shape
    if tw == 0 or th == 0 or texel_count < tw * th:
        return
    cx, cy = F(F(xmin + xmax) / F(2)), F(F(ymin + ymax) / F(2))

    def corner(right, below):
        for n in range(4):
            if (xs[n] > cx if right else xs[n] <= cx) and (ys[n] > cy if below else ys[n] <= cy):
                return n
        return 0

    def attributes(n):
        colour, offset = int(v[n, 4]), int(v[n, 5])
        return np.array([v[n, 2:3].view(F)[0], v[n, 3:4].view(F)[0]] +
                        [(colour >> s) & 0xFF for s in (24, 16, 8, 0)] +
                        [(offset >> s) & 0xFF for s in (16, 8, 0)], dtype=F)

    tl, tr, bl, br = (attributes(corner(r, b)) for r, b in ((0, 0), (1, 0), (0, 1), (1, 1)))

    def iceil(f):
        c = np.ceil(np.float64(f))
        return int(c) if -2147483648.0 <= c < 2147483648.0 else -2147483648

    # Every row of the box at once: the same float32 operations per pixel.
    rows = np.arange(max(0, iceil(ymin)), min(iceil(ymax), canvas.shape[0]))
    cols = np.arange(max(0, iceil(xmin)), min(iceil(xmax), canvas.shape[1]))
    if len(cols) == 0 or len(rows) == 0:
        return
    bw, bh = F(xmax - xmin), F(ymax - ymin)
    fx = F(F(cols.astype(F) + F(0.5)) - xmin) / bw
    fy = (F(F(rows.astype(F) + F(0.5)) - ymin) / bh)[None, :, None]
    top = (tl[:, None] + F(tr - tl)[:, None] * fx[None, :])[:, None, :]
    bottom = (bl[:, None] + F(br - bl)[:, None] * fx[None, :])[:, None, :]
    at = F(top + F(bottom - top) * fy)

    def texel_index(t, size):
        scaled = np.maximum(F(0), F(t * F(size)))
        return np.where(scaled < F(size), np.minimum(scaled.astype(np.int64), size - 1), size - 1)

    t = tex[texel_index(at[1], th), texel_index(at[0], tw)].astype(np.int64)
    a = F(F(at[2] * F(F((t >> 24) & 0xFF) / F(255))) / F(255))
    box = (slice(rows[0], rows[-1] + 1), slice(cols[0], cols[-1] + 1))
    d = canvas[box]
    out = np.full(d.shape, 0xFF000000, dtype=np.int64)
    for k, shift in enumerate((16, 8, 0)):
        value = np.minimum(F(255), F(F(at[3 + k] * F((t >> shift) & 0xFF)) / F(255)) + at[6 + k])
        mixed = F(value * a) + F(F((d >> shift) & 0xFF) * F(F(1) - a))
        out |= np.clip(mixed, F(0), F(255)).astype(np.int64) << shift
    canvas[box] = np.where(a > F(0), out, d)


def main():
    words = np.fromfile(sys.argv[1], dtype="<u4")
    at, cases, failures = 0, 0, []
    while at < len(words):
        op, cw, ch, tw, th, texel_count = (int(w) for w in words[at:at + 6])
        params = [int(w) for w in words[at + 6:at + 30]]
        at += 30
        texels = words[at:at + texel_count].astype(np.int64)
        at += texel_count
        before = words[at:at + cw * ch].astype(np.int64).reshape(ch, cw)
        at += cw * ch
        after = words[at:at + cw * ch].astype(np.int64).reshape(ch, cw)
        at += cw * ch
        tex = np.zeros((th, tw), dtype=np.int64)
        tex.flat[:min(texel_count, tw * th)] = texels[:tw * th]
        want = before.copy()
        if op == 0:
            fill(want, params)
        elif op == 1:
            darken(want, params)
        elif op == 2:
            fade(want, params)
        elif op == 3:
            blit_scaled(want, tex, params, texel_count)
        elif op in (4, 5):
            blit_rotated(want, tex, params, texel_count, op == 5)
        else:
            quad(want, tex, params, texel_count)
        if not np.array_equal(want, after):
            y, x = np.argwhere(want != after)[0]
            failures.append(f"case {cases} (operation {op}, params {params[:12]}): ({x}, {y}) is "
                            f"{after[y, x]:#010x}, the rule gives {want[y, x]:#010x}")
        cases += 1
    for text in failures[:20]:
        print(text)
    print(f"{cases} cases, {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
