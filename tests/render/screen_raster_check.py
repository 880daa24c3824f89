#!/usr/bin/python3
"""The four screen-space rasterisers against a numpy model written from their
rules (single precision, each expression in its written order): raster-run
draws fill, canvas, rect, quad and coverage lines over a cleared frame at
640 x 480 and 320 x 240 on 1 and 8 render threads, and every pixel must equal
the model's. A few edge cases are also held against plain numbers.

    screen_raster_check.py <raster-run>"""

import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

F = np.float32
BACK = 0xFF204060
IDENTITY = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"


def f32(v):
    """A number as raster-run reads it, written so that strtof gives it back."""
    return repr(float(F(v)))


def channels(c):
    return [F((c >> s) & 0xFF) for s in (16, 8, 0)]


def alpha_byte(c):
    return F(c >> 24)


class Texture:
    def __init__(self, w, h, texels, clamp_u=0, clamp_v=0):
        self.w, self.h, self.clamp_u, self.clamp_v = w, h, clamp_u, clamp_v
        t = np.array(texels, dtype=np.uint32).reshape(h, w)
        self.rgba = np.stack([(t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF, t >> 24], axis=-1).astype(F)
        self.texels = texels

    def line(self):
        return "texture %d %d %d %d %s" % (self.w, self.h, self.clamp_u, self.clamp_v,
                                            " ".join("0x%08x" % t for t in self.texels))


def wrap(i, n):
    if n & (n - 1) == 0:
        return i & (n - 1)
    return (n + np.fmod(i, n)) % n


def to_int(v):
    v = np.asarray(v, dtype=F)
    out = np.full(v.shape, -2147483648, dtype=np.int64)
    ok = (v >= F(-2147483648.0)) & (v < F(2147483648.0))
    out[ok] = np.trunc(v[ok]).astype(np.int64)
    return out


class Frame:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.xs, self.ys = F(w) / F(640), F(h) / F(480)
        self.rgb = np.zeros((h, w, 3), dtype=F)
        for k, c in enumerate(channels(BACK)):
            self.rgb[:, :, k] = c

    def walk(self, pts):
        """Covered pixels of a triangle: rows, columns and weights, or None."""
        (x0, y0), (x1, y1), (x2, y2) = [(F(x), F(y)) for x, y in pts]
        a = (y2 - y0) * (x1 - x0) - (y1 - y0) * (x2 - x0)
        if a == 0:
            return None
        xs, ys = self.xs, self.ys
        c0 = max(0, int(to_int(np.floor(xs * min(x0, x1, x2)))))
        c1 = min(self.w - 1, int(to_int(np.ceil(xs * max(x0, x1, x2)))))
        r0 = max(0, int(to_int(np.floor(ys * min(y0, y1, y2)))))
        r1 = min(self.h - 1, int(to_int(np.ceil(ys * max(y0, y1, y2)))))
        if c0 > c1 or r0 > r1:
            return None
        jj, ii = np.meshgrid(np.arange(r0, r1 + 1), np.arange(c0, c1 + 1), indexing="ij")
        px = (ii.astype(F) + F(0.5)) / xs
        py = (jj.astype(F) + F(0.5)) / ys
        w0 = ((x1 - px) * (y2 - py) - (y1 - py) * (x2 - px)) / a
        w1 = ((y0 - py) * (x2 - px) - (x0 - px) * (y2 - py)) / a
        w2 = F(1) - w0 - w1
        inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
        return jj[inside], ii[inside], w0[inside], w1[inside], w2[inside]

    def blend(self, jj, ii, alpha, src):
        alpha = np.clip(alpha, F(0), F(1))
        keep = F(1) - alpha
        for k in range(3):
            v = np.clip(self.rgb[jj, ii, k] * keep + src[k] * alpha, F(0), F(255))
            self.rgb[jj, ii, k] = np.trunc(v)


def lerp(w, a, b, c):
    return w[0] * F(a) + w[1] * F(b) + w[2] * F(c)


def console_alpha(w, colours):
    a = lerp(w, *[alpha_byte(c) for c in colours])
    return np.floor((a + F(1)) * F(0.5) + F(1.0 / 1024.0)) / F(128)


def colour_lerp(w, colours, k):
    return lerp(w, *[channels(c)[k] for c in colours])


def fill(frame, pts, colours):
    got = frame.walk(pts)
    if got is None:
        return
    jj, ii, *w = got
    frame.blend(jj, ii, console_alpha(w, colours), [colour_lerp(w, colours, k) for k in range(3)])


def canvas(frame, corners, texture, bilinear):
    """corners: (x, y, u, v, colour) x 3; texture None draws flat."""
    got = frame.walk([(c[0], c[1]) for c in corners])
    if got is None:
        return
    jj, ii, *w = got
    colours = [c[4] for c in corners]
    alpha = console_alpha(w, colours)
    rgb = [colour_lerp(w, colours, k) for k in range(3)]
    if texture is not None:
        u = lerp(w, *[c[2] for c in corners])
        v = lerp(w, *[c[3] for c in corners])
        if bilinear:
            t = bilinear_texel(texture, u, v)
        else:
            col = np.trunc(np.clip(u, F(0), F(texture.w - 1))).astype(np.int64)
            row = np.trunc(np.clip(v, F(0), F(texture.h - 1))).astype(np.int64)
            t = texture.rgba[row, col]
        rgb = [np.floor(rgb[k] * F(0.5)) * t[..., k] / F(128) for k in range(3)]
        alpha = alpha * t[..., 3] / F(255)
    frame.blend(jj, ii, alpha, rgb)


def bilinear_texel(texture, u, v):
    su, sv = u - F(0.5), v - F(0.5)
    x0, y0 = to_int(np.floor(su)), to_int(np.floor(sv))
    fu, fv = su - x0.astype(F), sv - y0.astype(F)

    def index(i, n, clamp):
        return np.clip(i, 0, n - 1) if clamp else wrap(i, n)
    c0, c1 = index(x0, texture.w, texture.clamp_u), index(x0 + 1, texture.w, texture.clamp_u)
    r0, r1 = index(y0, texture.h, texture.clamp_v), index(y0 + 1, texture.h, texture.clamp_v)
    k = [(F(1) - fu) * (F(1) - fv), fu * (F(1) - fv), (F(1) - fu) * fv, fu * fv]
    t = [texture.rgba[r0, c0], texture.rgba[r0, c1], texture.rgba[r1, c0], texture.rgba[r1, c1]]
    return k[0][..., None] * t[0] + k[1][..., None] * t[1] + k[2][..., None] * t[2] + k[3][..., None] * t[3]


def page_corner(texture, x, y, tu, tv, colour):
    w = F(texture.w) if texture else F(0)
    h = F(texture.h) if texture else F(0)
    return (F(x), F(y), (F(tu) + F(0.5)) * w / F(256), (F(tv) + F(0.5)) * h / F(256), colour)


def two_triangles(frame, tl, tr, br, bl, texture, bilinear):
    if texture is None:
        return
    canvas(frame, [tl, tr, br], texture, bilinear)
    canvas(frame, [tl, br, bl], texture, bilinear)


def rect(frame, box, colour, texture, bilinear):
    x, y, w, h, tx, ty, tw, th = [F(b) for b in box]
    two_triangles(frame, page_corner(texture, x, y, tx, ty, colour), page_corner(texture, x + w, y, tx + tw, ty, colour),
                  page_corner(texture, x + w, y + h, tx + tw, ty + th, colour),
                  page_corner(texture, x, y + h, tx, ty + th, colour), texture, bilinear)


def quad(frame, box, texels, colour, texture, bilinear):
    px, py, x0, y0, x1, y1 = [F(b) for b in box]

    def corner(x, y, t):
        return page_corner(texture, px + x, py + y, t & 0xFFFF, t >> 16, colour)
    two_triangles(frame, corner(x0, y0, texels[0]), corner(x1, y0, texels[1]), corner(x1, y1, texels[2]),
                  corner(x0, y1, texels[3]), texture, bilinear)


def coverage(frame, corners, texture, point):
    got = frame.walk([(c[0], c[1]) for c in corners])
    if got is None:
        return
    jj, ii, *w = got
    colours = [c[4] for c in corners]
    u = lerp(w, *[c[2] for c in corners])
    v = lerp(w, *[c[3] for c in corners])
    tw, th = F(texture.w), F(texture.h)
    if point:
        col = wrap(to_int(np.floor(tw * u)), texture.w)
        row = wrap(to_int(np.floor(th * v)), texture.h)
        t = texture.rgba[row, col]
        ta, trgb = t[..., 3], [t[..., k] for k in range(3)]
    else:
        fx, fy = tw * u - F(0.5), th * v - F(0.5)
        x0, y0 = to_int(np.floor(fx)), to_int(np.floor(fy))
        fu, fv = fx - x0.astype(F), fy - y0.astype(F)
        c0, c1 = wrap(x0, texture.w), wrap(x0 + 1, texture.w)
        r0, r1 = wrap(y0, texture.h), wrap(y0 + 1, texture.h)
        t00, t10 = texture.rgba[r0, c0], texture.rgba[r0, c1]
        t01, t11 = texture.rgba[r1, c0], texture.rgba[r1, c1]
        k00 = (F(1) - fu) * (F(1) - fv) * t00[..., 3]
        k10 = fu * (F(1) - fv) * t10[..., 3]
        k01 = (F(1) - fu) * fv * t01[..., 3]
        k11 = fu * fv * t11[..., 3]
        ta = k00 + k10 + k01 + k11
        safe = np.where(ta > 0, ta, F(1))
        trgb = [np.where(ta > 0, (k00 * t00[..., k] + k10 * t10[..., k] + k01 * t01[..., k] + k11 * t11[..., k]) / safe,
                         F(0)) for k in range(3)]
    alpha = np.minimum(F(1), console_alpha(w, colours) * ta / F(255))
    shown = alpha > 0
    rgb = [np.floor((colour_lerp(w, colours, k) + F(1)) * F(0.5)) / F(128) * trgb[k] for k in range(3)]
    frame.blend(jj[shown], ii[shown], alpha[shown], [c[shown] for c in rgb])


# ---- the scenes ----

def pattern(w, h, seed):
    rng = np.random.default_rng(seed)
    texels = rng.integers(0, 1 << 32, size=w * h, dtype=np.uint64)
    return [int(t) for t in texels]


def corner_text(c, textured):
    words = [f32(c[0]), f32(c[1])]
    if textured:
        words += [f32(c[2]), f32(c[3])]
    return " ".join(words + ["0x%08x" % c[-1]])


class Scene:
    def __init__(self, name, size):
        self.name, self.size = name, size
        self.textures, self.lines, self.model = [], [], []

    def texture(self, t):
        self.textures.append(t)
        return len(self.textures) - 1

    def text(self):
        out = ["size %d %d" % self.size, "view %s 1 1 0.5 0 320 240" % IDENTITY, "clear 0x%08x" % BACK]
        out += [t.line() for t in self.textures]
        return "\n".join(out + self.lines) + "\n"

    def fill(self, pts, colours):
        self.lines.append("fill " + " ".join(corner_text((p[0], p[1], c), False) for p, c in zip(pts, colours)))
        self.model.append(lambda f: fill(f, pts, colours))

    def canvas(self, corners, t, bilinear=0):
        self.lines.append("canvas %s %d %d" % (" ".join(corner_text(c, True) for c in corners), t, bilinear))
        self.model.append(lambda f: canvas(f, corners, self.textures[t] if t >= 0 else None, bilinear))

    def rect(self, box, colour, t, bilinear=0):
        self.lines.append("rect %s 0x%08x %d %d" % (" ".join(f32(b) for b in box), colour, t, bilinear))
        self.model.append(lambda f: rect(f, box, colour, self.textures[t] if t >= 0 else None, bilinear))

    def quad(self, box, texels, colour, t, bilinear=0):
        self.lines.append("quad %s %s 0x%08x %d %d" % (" ".join(f32(b) for b in box), " ".join(str(v) for v in texels),
                                                      colour, t, bilinear))
        self.model.append(lambda f: quad(f, box, texels, colour, self.textures[t] if t >= 0 else None, bilinear))

    def coverage(self, corners, t, point=0):
        self.lines.append("coverage %s %d %d" % (" ".join(corner_text(c, True) for c in corners), t, point))
        self.model.append(lambda f: coverage(f, corners, self.textures[t], point))

    def reference(self):
        frame = Frame(*self.size)
        for draw in self.model:
            draw(frame)
        return frame.rgb.astype(np.uint8)


def page(t):
    """A texel corner of the 256 x 256 page: u low, v high."""
    return t[0] | t[1] << 16


def scenes(size):
    w, h = size
    tag = "%dx%d" % size
    out = []

    s = Scene("fills-" + tag, size)
    s.fill([(10, 10), (300, 40), (60, 400)], [0x80FF0000, 0x80FF0000, 0x80FF0000])
    s.fill([(620, 20), (350, 30), (600, 300)], [0xFFFFFFFF, 0x4000FF00, 0x000000FF])  # clockwise, Gouraud
    s.fill([(-300, 100), (700, 200), (320, 470)], [0x3311AA55, 0xC0FFEE00, 0x7F0080FF])  # clipped both sides
    s.fill([(10, 10), (20, 20), (30, 30)], [0xFFFFFFFF] * 3)  # zero area
    s.fill([(-90, 10), (-10, 10), (-50, 90)], [0xFFFFFFFF] * 3)  # left of the frame
    s.fill([(-1e30, 5), (1e30, 5), (0, 1e30)], [0xFFFFFFFF] * 3)  # outside the integer range
    out.append(s)

    s = Scene("canvas-" + tag, size)
    pot = s.texture(Texture(16, 8, pattern(16, 8, 1)))
    odd = s.texture(Texture(5, 3, pattern(5, 3, 2)))
    clamped = s.texture(Texture(6, 4, pattern(6, 4, 3), clamp_u=1, clamp_v=1))
    s.canvas([(20, 20, 0, 0, 0xFFFFFFFF), (300, 20, 0, 0, 0x80808080), (20, 240, 0, 0, 0x40FF0000)], -1)
    s.canvas([(320, 10, -3, -2, 0xFFFFFFFF), (630, 30, 20, -1, 0xFFFFFFFF), (330, 230, -2, 11, 0xC0FF8040)], pot, 1)
    s.canvas([(20, 250, -7.5, -4, 0xFFFFFFFF), (310, 260, 9, -3, 0xFF80FF80), (30, 470, -6, 8, 0xFFFFFFFF)], odd, 1)
    s.canvas([(330, 250, -2, -2, 0xFFFFFFFF), (630, 250, 9, -2, 0xFFFFFFFF), (630, 470, 9, 7, 0xA0FFFFFF)], clamped, 1)
    s.canvas([(400, 300, -5, 3, 0xFFFFFFFF), (600, 320, 40, 3.5, 0xFFFFFFFF), (420, 460, 3, 30, 0xFFFFFFFF)], pot, 0)
    out.append(s)

    s = Scene("rects-" + tag, size)
    big = s.texture(Texture(512, 512, pattern(512, 512, 4)))
    small = s.texture(Texture(32, 32, pattern(32, 32, 5)))
    s.rect((0, 0, 640, 480, 0, 0, 256, 256), 0xFFFFFFFF, big)
    s.rect((100, 60, 200, 150, 16, 32, 64, 96), 0x80FFFFFF, small, 1)
    s.quad((320, 240, -64, -36, 64, 36), [page((0, 0)), page((256, 0)), page((256, 144)), page((0, 144))],
           0xFFFFFFFF, small)
    s.quad((596, 240, -12, -16, 12, 16), [page((64, 112)), page((64, 64)), page((128, 64)), page((128, 112))],
           0xC0FF1010, small, 1)
    s.rect((10, 10, 50, 50, 0, 0, 10, 10), 0xFFFFFFFF, -1)  # textured without a texture: nothing
    out.append(s)

    s = Scene("coverage-" + tag, size)
    sprite = s.texture(Texture(8, 8, pattern(8, 8, 6)))
    odd = s.texture(Texture(7, 5, pattern(7, 5, 7)))
    s.coverage([(0, 0, -0.3, -0.2, 0xFFFFFFFF), (640, 0, 2.5, -0.2, 0xFF80C0FF), (0, 480, -0.3, 1.9, 0x80FFFFFF)],
               sprite)
    s.coverage([(640, 0, 2.5, -0.2, 0xFF80C0FF), (640, 480, 2.5, 1.9, 0xFFFFFFFF), (0, 480, -0.3, 1.9, 0x80FFFFFF)],
               sprite, 1)
    s.coverage([(100, 100, 0, 0, 0xFFFFFFFF), (500, 120, 3.3, 0.1, 0xC0FFFFFF), (200, 420, -1.1, 2.7, 0xFFFF8080)],
               odd)
    s.coverage([(50, 50, 0, 0, 0xFFFFFFFF), (90, 50, 1, 0, 0xFFFFFFFF), (50, 80, 0, 1, 0xFFFFFFFF)], odd, 1)
    out.append(s)
    return out


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        sys.exit("%s failed (%d): %s%s" % (" ".join(cmd), r.returncode, r.stdout, r.stderr))


def picture(path):
    return np.asarray(Image.open(path).convert("RGB"))


def compare(name, got, want):
    if np.array_equal(got, want):
        return 0
    bad = np.argwhere(np.any(got != want, axis=-1))
    y, x = bad[0]
    print("%s: %d pixels differ, first (%d, %d): got %s want %s" % (name, len(bad), x, y, got[y, x], want[y, x]))
    return 1


def edge_checks(raster_run, tmp):
    """Plain numbers of the edge list, independent of the model."""
    s = Scene("edges", (640, 480))
    grid = s.texture(Texture(512, 512, [0xFF000000 | (x >> 1) << 16 | (y >> 1) << 8 | (x & 1) * 200
                                        for y in range(512) for x in range(512)]))
    s.lines.append("fill 0 0 0x80FFFFFF 640 0 0x80FFFFFF 0 240 0x80FFFFFF")      # half coverage
    s.lines.append("fill 640 0 0xFFFFFFFF 640 240 0xFFFFFFFF 0 240 0xFFFFFFFF")  # full coverage
    s.lines.append("canvas 0 240 0 0 0x80FFFFFF 640 240 0 0 0x80FFFFFF 0 480 0 0 0x80FFFFFF -1 0")
    s.lines.append("rect 320 240 320 240 0 0 256 256 0xFFFFFFFF %d 0" % grid)
    path = os.path.join(tmp, "edges.txt")
    with open(path, "w") as f:
        f.write(s.text())
    run([raster_run, path, os.path.join(tmp, "edges.bmp")])
    got = picture(os.path.join(tmp, "edges.bmp")).astype(int)
    back = np.array([0x20, 0x40, 0x60])
    failures = 0
    checks = [
        ("alpha 0x80 is half coverage", got[10, 10], (back + 255) // 2),
        ("alpha 0xFF covers", got[230, 630], np.array([255, 255, 255])),
        ("flat canvas alpha 0x80 is half", got[250, 10], (back + 255) // 2),
        # Nearest texels of (0, 0)..(256, 256) on 512 x 512: column 1 at the
        # left edge, 511 at the right (clamped), modulated by 127 / 128.
        ("first texel column", got[479, 320], [0, int(127 * 255 / 128), int(127 * 200 / 128)]),
        ("last texel column", got[479, 639], [int(127 * 255 / 128), int(127 * 255 / 128), int(127 * 200 / 128)]),
    ]
    for name, value, want in checks:
        if not np.array_equal(value, want):
            print("edge %s: got %s want %s" % (name, value, list(want)))
            failures += 1
    return failures


def main():
    np.seterr(over="ignore", invalid="ignore")  # the corners past the integer range overflow, as in the raster
    raster_run = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for size in ((640, 480), (320, 240)):
            for s in scenes(size):
                path = os.path.join(tmp, s.name + ".txt")
                with open(path, "w") as f:
                    f.write(s.text())
                want = s.reference()
                for threads in (1, 8):
                    out = os.path.join(tmp, "%s-%d.bmp" % (s.name, threads))
                    run([raster_run, path, out, "--threads", str(threads)])
                    failures += compare("%s on %d threads" % (s.name, threads), picture(out), want)
        failures += edge_checks(raster_run, tmp)
    if failures:
        sys.exit("%d screen raster checks failed" % failures)
    print("screen rasterisers: all pictures equal the model")


if __name__ == "__main__":
    main()
