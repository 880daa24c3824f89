#!/usr/bin/python3
"""An independent model of the GPU raster's frame in numpy float32: the pixel
rules of the raster (edge values and the top-left rule, depth test, material
and vertex alpha, Gouraud light, point sampling, level-0 filtered sampling of
the four texture kinds, cutout coverage, fog, the additive, console-blended
and opaque writes with their depth rules), the shadow mask, the shadow
composite (hard and soft) and the resolve, written from the rules and not from
any backend's code. Every float operation is float32 in the rules' operand
order; every division is numpy's, which is correctly rounded.

A frame is the dictionary gpu_frame_check.py writes as JSON for gpu-frame-run
(the same keys), with each texture's texels (0xAARRGGBB words, row by row)
under "texels" beside its "png"."""

import numpy as np

np.seterr(all="ignore")
F = np.float32


def ch(word, shift):
    return (int(word) >> shift) & 0xFF


def to_byte(v):
    """trunc(clamp(v, 0, 255))."""
    v = F(v)
    if not v > 0:
        return 0
    return 255 if v >= 255 else int(v)


def edge(p, q, c):
    """(q.x - p.x)(c.y - p.y) - (q.y - p.y)(c.x - p.x), in that order."""
    return F(F(F(q[0] - p[0]) * F(c[1] - p[1])) - F(F(q[1] - p[1]) * F(c[0] - p[0])))


def inclusive(p, q):
    return q[1] < p[1] or (q[1] == p[1] and q[0] > p[0])


def covered(p0, p1, p2, centre, area):
    """The three edge values (divided by area unless it is None), or None."""
    a, b, c = edge(p1, p2, centre), edge(p2, p0, centre), edge(p0, p1, centre)
    if area is not None:
        a, b, c = F(a / area), F(b / area), F(c / area)
    if a < 0 or b < 0 or c < 0:
        return None
    if (a == 0 and not inclusive(p1, p2)) or (b == 0 and not inclusive(p2, p0)) or (c == 0 and not inclusive(p0, p1)):
        return None
    return a, b, c


def weigh(a, b, c, x, y, z):
    return F(F(F(a * F(x)) + F(b * F(y))) + F(c * F(z)))


def modulate(t, l, divisor):
    out = 0xFF000000
    for s in (0, 8, 16):
        out |= min(255, ch(t, s) * ch(l, s) // divisor) << s
    return out


def blend_gs(lo, hi, s, d, alpha):
    alpha = min(max(F(alpha), F(0)), F(1))
    sel = [(lo >> k) & 3 for k in (0, 2, 4, 6)]
    if sel[2] == 0:
        factor = alpha
    elif sel[2] == 1:
        factor = F(F(ch(d, 24)) / F(255))
    else:
        factor = F(F(hi & 255) / F(128))
    out = to_byte(F(F(alpha * F(255)) + F(0.5))) << 24
    for k in (0, 8, 16):
        pick = [F(ch(s, k)) if x == 0 else (F(ch(d, k)) if x == 1 else F(0)) for x in (sel[0], sel[1], sel[3])]
        out |= to_byte(F(F(F(F(pick[0] - pick[1]) * factor) + pick[2]) + F(0.5))) << k
    return out


# ---- textures ----------------------------------------------------------------


class Texture:
    def __init__(self, t):
        self.w, self.h = t["width"], t["height"]
        self.px = [int(x) for x in t["texels"]]
        alphas = [p >> 24 for p in self.px]
        self.max_alpha = max(alphas)
        self.cutout = 0 in alphas and self.max_alpha > 0
        self.uniform = len(set(alphas)) == 1 and alphas[0] != 0
        self.clamp_u, self.clamp_v = t.get("clamp_u", 0), t.get("clamp_v", 0)

    def texel(self, col, row):
        return self.px[row * self.w + col]

    def normalised(self, word, kind):
        """The kind's stored texel as the sampler returns it: r, g, b, a."""
        a = word >> 24
        if kind == "premultiplied":
            c = [int(ch(word, s) / 255.0 * (a / 255.0) * 65535.0 + 0.5) for s in (16, 8, 0)]
            c.append(int(a / 255.0 * 65535.0 + 0.5))
            return tuple(F(F(v) / F(65535)) for v in c)
        return tuple(F(F(ch(word, s)) / F(255)) for s in (16, 8, 0, 24))

    def sample_level0(self, u, v, kind, clamp_u, clamp_v):
        """Bilinear at level 0. Equal neighbours give their texel whatever
        the weights (a filter of equal values returns that value)."""
        def axis(t, size, clamp):
            x = F(F(t * F(size)) - F(0.5))
            i0 = int(np.floor(x))
            f = F(x - F(i0))
            def at(i):
                return min(max(i, 0), size - 1) if clamp else i % size
            return at(i0), at(i0 + 1), f
        c0, c1, fu = axis(u, self.w, clamp_u)
        r0, r1, fv = axis(v, self.h, clamp_v)
        words = [self.texel(c0, r0), self.texel(c1, r0), self.texel(c0, r1), self.texel(c1, r1)]
        if len(set(words)) == 1:
            return self.normalised(words[0], kind)
        n = [self.normalised(w, kind) for w in words]
        out = []
        for k in range(4):
            top = F(F(n[0][k] * F(F(1) - fu)) + F(n[1][k] * fu))
            bottom = F(F(n[2][k] * F(F(1) - fu)) + F(n[3][k] * fu))
            out.append(F(F(top * F(F(1) - fv)) + F(bottom * fv)))
        return tuple(out)


def texture_kind(t, tex):
    if not t.get("filtered", 0):
        return "point"
    if t.get("punch", 0):
        return "punch"
    return "straight" if tex.uniform else "premultiplied"


# ---- the raster --------------------------------------------------------------


class Targets:
    def __init__(self, frame):
        s = frame.get("scale", 1)
        self.w, self.h = frame["width"] * s, frame["height"] * s
        self.color = np.full((self.h, self.w), frame["background"], dtype=np.uint64)
        self.depth = np.zeros((self.h, self.w), dtype=np.float32)
        self.transported = np.zeros((self.h, self.w), dtype=np.float32)
        self.fog_pixel = frame.get("fog_pixel", 0xFF000000)


def shade(t, tex, a, b, c, tg, x, y):
    """The pixel rules up to the write: (pixel, coverage, material, inv_z,
    transported) or None when the pixel is not drawn."""
    p = [[F(v) for v in vertex] for vertex in t["p"]]
    inv_z = F(F(p[0][2] + F(b * F(p[1][2] - p[0][2]))) + F(c * F(p[2][2] - p[0][2])))
    if inv_z < tg.depth[y, x]:
        return None
    color = t["color"]
    material = F(F(color >> 24) / F(255))
    if t.get("vertex_alpha", 0):
        al = t.get("alpha", [1, 1, 1])
        material = F(material * min(max(weigh(a, b, c, *al), F(0)), F(1)))
    if not material > 0:
        return None
    pixel = color
    if t.get("gouraud", 0):
        light = t["light"]
        pixel = color & 0xFF000000
        for k, s in enumerate((16, 8, 0)):
            lv = weigh(a, b, c, light[0][k], light[1][k], light[2][k])
            pixel |= to_byte(F(F(F(ch(color, s)) * lv) + F(0.5))) << s
    divisor = t.get("divisor", 255) & 0xFFFF
    kind = t.get("blend", 0)
    coverage = F(1)
    if tex is not None:
        r = F(F(1) / inv_z)
        u = F(weigh(a, b, c, p[0][3], p[1][3], p[2][3]) * r)
        v = F(weigh(a, b, c, p[0][4], p[1][4], p[2][4]) * r)
        cu, cv = t.get("clamp_u", 0), t.get("clamp_v", 0)
        sampling = texture_kind(t, tex)
        if sampling == "point":
            u = min(max(u, F(0)), F(1)) if cu else F(u - F(np.floor(u)))
            v = min(max(v, F(0)), F(1)) if cv else F(v - F(np.floor(v)))
            col = int(min(F(tex.w - 1), F(np.trunc(F(u * F(tex.w))))))
            row = int(min(F(tex.h - 1), F(np.trunc(F(v * F(tex.h))))))
            texel = tex.texel(col, row)
            if texel >> 24 == 0:
                return None
            pixel = modulate(texel, pixel, divisor)
            if kind != 0:
                coverage = F(F(texel >> 24) / F(255))
        else:
            if not t.get("linear_only", 0):
                raise ValueError("the model samples level 0 only: filtered triangles must be linear_only")
            if not cu:
                u = F(u - F(np.floor(u)))
            if not cv:
                v = F(v - F(np.floor(v)))
            sr, sg, sb, sa = tex.sample_level0(u, v, sampling, cu, cv)
            if not sa > 0:
                return None
            if kind != 0:
                coverage = min(F(1), F(F(tex.max_alpha) / F(255)) if tex.uniform else sa)
            elif tex.cutout and not t.get("punch", 0):
                coverage = min(F(1), F(F(sa * F(255)) / F(tex.max_alpha)))
                if coverage < F(1.0 / 32.0):
                    return None
            rgb = (sr, sg, sb)
            if sampling == "premultiplied":
                rgb = tuple(F(x / sa) for x in rgb)
            texel = 0xFF000000
            for x, s in zip(rgb, (16, 8, 0)):
                texel |= to_byte(F(F(x * F(255)) + F(0.5))) << s
            pixel = modulate(texel, pixel, divisor)
    if t.get("fogged", 0):
        fog = t.get("fog", [255, 255, 255])
        factor = to_byte(weigh(a, b, c, *fog))
        fog_color = t.get("fog_color", 0xFF000000) if t.get("fog_color_set", 0) else tg.fog_pixel
        out = pixel & 0xFF000000
        for s in (0, 8, 16):
            out |= ((ch(pixel, s) * factor + ch(fog_color, s) * (255 - factor)) >> 8) << s
        pixel = out
    transported = weigh(a, b, c, p[0][5], p[1][5], p[2][5])
    return pixel, coverage, material, inv_z, transported


def write(t, tg, x, y, shaded):
    pixel, coverage, material, inv_z, transported = shaded
    below = int(tg.color[y, x])
    kind = t.get("blend", 0)
    if kind == 1:
        k = F(coverage * material)
        out = 0xFF000000
        for s in (0, 8, 16):
            out |= min(255, ch(below, s) + to_byte(F(F(F(ch(pixel, s)) * k) + F(0.5)))) << s
        tg.color[y, x] = out
        return
    if kind in (2, 3):
        k = F(coverage * material)
        gs = t.get("gs_alpha", 0x44) if kind == 3 else 0x44
        tg.color[y, x] = blend_gs(gs & 0xFFFFFFFF, gs >> 32, pixel, below, k)
        if t.get("depth_write", 1) and (k > 0 if t.get("general_water", 0) else k >= F(0.5)):
            tg.depth[y, x] = inv_z
        return
    if t.get("depth_only", 0):
        if coverage >= F(0.5):
            tg.depth[y, x] = inv_z
        return
    if coverage < F(0.999):
        mixed = 0xFF000000
        for s in (0, 8, 16):
            mixed |= to_byte(F(F(F(F(ch(below, s)) * F(F(1) - coverage)) + F(F(ch(pixel, s)) * coverage)) + F(0.5))) << s
        pixel = mixed
        if coverage < F(0.5):
            tg.color[y, x] = pixel
            return
    if t.get("depth_write", 1):
        tg.depth[y, x] = inv_z
        tg.transported[y, x] = transported
    tg.color[y, x] = pixel


def raster(t, textures, tg):
    tex = textures[t["texture"]] if t.get("texture", -1) >= 0 else None
    p = [(F(v[0]), F(v[1])) for v in t["p"]]
    area = F(t["area"])
    min_x, min_y, max_x, max_y = t["box"]
    for y in range(max(0, min_y), min(tg.h - 1, max_y) + 1):
        for x in range(max(0, min_x), min(tg.w - 1, max_x) + 1):
            w = covered(p[0], p[1], p[2], (F(F(x) + F(0.5)), F(F(y) + F(0.5))), area)
            if w is None:
                continue
            shaded = shade(t, tex, w[0], w[1], w[2], tg, x, y)
            if shaded is not None:
                write(t, tg, x, y, shaded)


# ---- shadows -----------------------------------------------------------------


def mask_pass(works, tg, m):
    """The mask array of one pass: one layer of 640M x 480M cells per work."""
    mw, mh = 640 * m, 480 * m
    mask = np.zeros((len(works), mh, mw), dtype=np.int32)
    for k, work in enumerate(works):
        for st in work["triangles"]:
            p = [(F(st["x"][i]), F(st["y"][i])) for i in range(3)]
            d = [F(v) for v in st["depth"]]
            area = F(st["area"])
            min_x, min_y, max_x, max_y = st["box"]
            for my in range(min_y * m, (max_y + 1) * m):
                for mx in range(min_x * m, (max_x + 1) * m):
                    cx, cy = F(F(mx) + F(0.5)), F(F(my) + F(0.5))
                    if m != 1:
                        cx, cy = F(cx / F(m)), F(cy / F(m))
                    w = covered(p[0], p[1], p[2], (cx, cy), None)
                    if w is None:
                        continue
                    depth = F(weigh(w[0], w[1], w[2], *d) / area)
                    sx = min(tg.w - 1, int(np.trunc(F(F(cx * F(tg.w)) / F(640)))))
                    sy = min(tg.h - 1, int(np.trunc(F(F(cy * F(tg.h)) / F(480)))))
                    if int(np.trunc(depth)) < int(np.trunc(tg.transported[sy, sx])):
                        continue
                    cell = mask[k, my, mx] + (-32 if st.get("subtract", 0) else 32)
                    mask[k, my, mx] = min(max(cell, 0), 255) & 0xF8
    return mask


WEIGHTS = (64, 51, 26, 9)


def soft_value(mask, k, tg, x, y, step):
    centre = tg.transported[y, x]
    if not centre > 0:
        return int(mask[k, y, x])
    tolerance = F(F(centre * F(0.125)) + F(1))
    total = weighted = 0
    mh, mw = mask.shape[1:]
    for j in range(-3, 4):
        for i in range(-3, 4):
            px, py = x + i * step, y + j * step
            if not (0 <= px < mw and 0 <= py < mh):
                continue
            t = tg.transported[py, px]
            if not t > 0 or abs(F(t - centre)) > tolerance:
                continue
            w = WEIGHTS[abs(i)] * WEIGHTS[abs(j)]
            weighted += w * int(mask[k, py, px])
            total += w
    return (weighted + total // 2) // total


def composite(work, k, mask, tg, m, soft):
    mw, mh = 640 * m, 480 * m
    step = max(1, (2 * m) // 3)
    reach = F(F(3 * step) / F(m)) if soft else F(0)
    x0, y0, x1, y1 = (F(v) for v in work["rect"])
    fog = work["fog"]
    if fog > 255:
        raise ValueError("shadow: invalid fog channel")
    reduction_scale = (fog * 3) // 16

    def cell_centre(i, size, cells):
        c = min(cells - 1, int(np.trunc(F(F(F(F(i) + F(0.5)) * F(cells)) / F(size)))))
        centre = F(F(c) + F(0.5))
        return c, (centre if m == 1 else F(centre / F(m)))

    def inside(size, cells, low, high):
        for i in range(size):
            c, centre = cell_centre(i, size, cells)
            if not (centre < F(low - reach) or centre >= F(high + reach)):
                yield i, c

    columns = list(inside(tg.w, mw, x0, x1))
    for y, my in inside(tg.h, mh, y0, y1):
        for x, mx in columns:
            value = soft_value(mask, k, tg, mx, my, step) if soft else int(mask[k, my, mx])
            if value == 0:
                continue
            reduction = value * reduction_scale // 128
            c = int(tg.color[y, x])
            out = c & 0xFF000000
            for s in (0, 8, 16):
                out |= max(0, ch(c, s) - reduction) << s
            tg.color[y, x] = out


def shadow_pass(frame, works, tg):
    if not works:
        return
    m = frame.get("mask_scale", 1)
    mask = mask_pass(works, tg, m)
    for k, work in enumerate(works):
        composite(work, k, mask, tg, m, bool(frame.get("soft", 0)))


# ---- the frame ---------------------------------------------------------------


def resolve(frame, tg):
    s = frame.get("scale", 1)
    if s == 1:
        return tg.color.astype(np.uint32), tg.depth
    w, h, n = frame["width"], frame["height"], s * s
    blocks = tg.color.astype(np.int64).reshape(h, s, w, s).transpose(0, 2, 1, 3).reshape(h, w, n)
    color = np.full((h, w), 0xFF000000, dtype=np.int64)
    for shift in (0, 8, 16):
        color |= ((((blocks >> shift) & 0xFF).sum(axis=2) + n // 2) // n) << shift
    depth = tg.depth.reshape(h, s, w, s).max(axis=(1, 3))
    return color.astype(np.uint32), depth.astype(np.float32)


def render(frame):
    """The frame's colour (uint32 0xAARRGGBB) and depth (float32), W x H."""
    textures = [Texture(t) for t in frame.get("textures", [])]
    triangles = frame["triangles"]
    tg = Targets(frame)
    shadow = frame.get("shadow")
    count = len(triangles)
    split = (shadow["split0"], shadow["split1"]) if shadow else (count, count)
    bounds = [(0, split[0]), (split[0], split[1]), (split[1], count)]
    for segment, (first, end) in enumerate(bounds):
        for t in triangles[first:end]:
            raster(t, textures, tg)
        if shadow and segment < 2 and shadow["passes"][segment]:
            shadow_pass(frame, shadow["works"][segment], tg)
    return resolve(frame, tg)
