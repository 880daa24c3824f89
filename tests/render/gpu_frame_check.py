#!/usr/bin/python3
"""Writes synthetic frames of triangle setups and shadow works from the setup
record's fields (triangles as JSON, textures as PNG), draws each with
gpu-frame-run on a GPU backend and holds the picture against the numpy model
of gpu_frame_model.py: the colour must be equal (compare -metric AE 0) and
the depth equal bit for bit. Exits 77 (skipped) when the backend cannot be
made, naming why.

    gpu_frame_check.py <gpu-frame-run> <opengl|opengl-copy|vulkan|d3d11-fake|d3d12-fake> [<description ending>]"""

import json
import os
import subprocess
import sys
import tempfile
import zlib

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gpu_frame_model as model  # noqa: E402

SKIPPED = 77
MAGICK = "/usr/bin"
F = np.float32


# ---- writing frames ----------------------------------------------------------


def png_bytes(width, height, argb):
    """8-bit RGBA, rows unfiltered, stored deflate blocks."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            p = argb[y * width + x]
            raw += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24))

    def chunk(kind, body):
        data = kind + body
        return len(body).to_bytes(4, "big") + data + zlib.crc32(data).to_bytes(4, "big")

    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes((8, 6, 0, 0, 0))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 0)) +
            chunk(b"IEND", b""))


def f32(v):
    return float(F(v))


def tri(points, color, **fields):
    """A triangle setup from render-pixel corners (x, y, inv_z[, u, v[,
    transported]]): the winding made positive, u/z and v/z from u and v, the
    box the corners span."""
    pts = [list(p) + [0.0] * (6 - len(p)) for p in points]
    (x0, y0), (x1, y1), (x2, y2) = [(F(p[0]), F(p[1])) for p in pts]
    area = F(F(F(x1 - x0) * F(y2 - y0)) - F(F(y1 - y0) * F(x2 - x0)))
    if area < 0:
        pts[1], pts[2] = pts[2], pts[1]
        area = -area
    rows = []
    for x, y, iz, u, v, t in pts:
        rows.append([f32(x), f32(y), f32(iz), f32(F(u) * F(iz)), f32(F(v) * F(iz)), f32(t)])
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    box = [int(np.floor(min(xs))), int(np.floor(min(ys))), int(np.ceil(max(xs))), int(np.ceil(max(ys)))]
    t = {"p": rows, "area": f32(area), "box": box, "color": color, "texture": -1}
    t.update(fields)
    return t


def quad(x0, y0, x1, y1, iz, color, uv=((0, 0), (1, 1)), t=0.0, **fields):
    (u0, v0), (u1, v1) = uv
    a = tri([(x0, y0, iz, u0, v0, t), (x1, y0, iz, u1, v0, t), (x0, y1, iz, u0, v1, t)], color, **fields)
    b = tri([(x1, y0, iz, u1, v0, t), (x1, y1, iz, u1, v1, t), (x0, y1, iz, u0, v1, t)], color, **fields)
    return [a, b]


def texture(width, height, texels, **fields):
    t = {"width": width, "height": height, "texels": list(texels)}
    t.update(fields)
    return t


def frame(width, height, triangles, background=0xFF102030, scale=1, textures=(), **fields):
    f = {"width": width, "height": height, "scale": scale, "background": background, "fog_pixel": 0xFF405060,
         "mask_scale": 1, "soft": 0, "textures": list(textures), "triangles": triangles}
    f.update(fields)
    return f


def shadow_triangle(points, depth, subtract=0):
    """A shadow triangle in 640 x 480 space, wound positive."""
    pts, d = list(points), list(depth)
    (x0, y0), (x1, y1), (x2, y2) = [(F(x), F(y)) for x, y in pts]
    area = F(F(F(x1 - x0) * F(y2 - y0)) - F(F(y1 - y0) * F(x2 - x0)))
    if area < 0:
        pts[1], pts[2], d[1], d[2] = pts[2], pts[1], d[2], d[1]
        area = -area
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    box = [max(0, int(np.floor(min(xs)))), max(0, int(np.floor(min(ys)))), min(639, int(np.ceil(max(xs)))),
           min(479, int(np.ceil(max(ys))))]
    return {"x": [f32(p[0]) for p in pts], "y": [f32(p[1]) for p in pts], "depth": d, "area": f32(area),
            "box": box, "subtract": subtract}


def shadow_box(x0, y0, x1, y1, depth, subtract=0):
    return [shadow_triangle([(x0, y0), (x1, y0), (x0, y1)], [depth] * 3, subtract),
            shadow_triangle([(x1, y0), (x1, y1), (x0, y1)], [depth] * 3, subtract)]


# ---- the frames --------------------------------------------------------------

OPAQUE_TEXTURE = [0xFF000000 | ((x * 40) << 16) | ((y * 50) << 8) | 0x30 for y in range(4) for x in range(4)]


def frames():
    out = {}
    # Shared edges: a quad split along a diagonal through pixel centres and a
    # fan of four around a centre on a pixel centre: every pixel once.
    fan = quad(0, 0, 16, 16, 1.0, 0xFFC04020) + quad(16, 0, 32, 16, 1.0, 0xFF20C040)
    c = (24.5, 24.5, 1.0)
    for k, (a, b) in enumerate([((16, 16), (32, 16)), ((32, 16), (32, 32)), ((32, 32), (16, 32)), ((16, 32), (16, 16))]):
        fan.append(tri([c, a + (1.0,), b + (1.0,)], 0x60FFFFFF, blend=1))
    out["shared_edges"] = frame(32, 32, fan)
    # Overlapping blended triangles of one kind (one batch where the device
    # orders pixels), equal depth passing, a nearer triangle's depth kept.
    stack = []
    for k in range(10):
        stack += quad(2 + k, 2 + k, 20 + k, 18 + k, 2.0, 0x80C08040 + k * 0x10203, blend=2)
    stack += quad(4, 20, 28, 30, 3.0, 0xFF3060A0)
    stack += quad(10, 22, 20, 31, 3.0, 0xFFA06030)          # equal depth: drawn
    stack += quad(0, 24, 32, 32, 2.5, 0xFFFFFFFF)           # farther: hidden where the others lie
    out["overlaps_equal_depth"] = frame(32, 32, stack)
    # Point-sampled texture with Gouraud light, vertex alpha, fog.
    tex = texture(4, 4, OPAQUE_TEXTURE)
    shaded = [tri([(1, 1, 1.0, 0, 0), (30, 2, 0.5, 2, 0), (3, 29, 0.25, 0, 2)], 0xFFFFFFFF, texture=0, gouraud=1,
                  light=[[1.0, 0.5, 0.25], [0.3, 1.2, 0.7], [0.9, 0.2, 1.5]], fogged=1, fog=[255, 100, 20]),
              tri([(2, 30, 2.0), (31, 31, 2.0), (31, 5, 2.0)], 0xFFE0C0A0, vertex_alpha=1, blend=2,
                  alpha=[0.0, 1.0, 0.6], fogged=1, fog_color_set=1, fog_color=0xFF00FF00, fog=[200, 50, 128])]
    out["gouraud_vertex_alpha_fog"] = frame(32, 32, shaded, textures=[tex])
    # Fog 255 takes nothing from the fog colour but scales by 255/256: 255 -> 254.
    out["fog_255"] = frame(8, 8, quad(0, 0, 8, 8, 1.0, 0xFFFFFFFF, fogged=1, fog=[255, 255, 255]))
    # Additive, ALPHA 0x44 ((s - d) a + d) and C = 2 with FIX 128 (factor 1).
    fix128 = 0x64 | (128 << 32)
    blends = (quad(0, 0, 24, 24, 1.0, 0xFFFFFFFF) + quad(2, 2, 10, 22, 2.0, 0xA0804020, blend=1) +
              quad(8, 2, 16, 22, 2.0, 0x60204080, blend=2) + quad(14, 2, 22, 22, 2.0, 0x20408020, blend=3,
                                                                   gs_alpha=fix128))
    out["additive_alpha44_fix128"] = frame(24, 24, blends, background=0xFF000000)
    # Depth writes of blended triangles: alpha 128/255 writes, 125/255 does
    # not, general water writes at any alpha above 0; depth-only writes depth
    # and no colour. A farther opaque quad drawn last shows where depth went.
    depths = (quad(0, 0, 8, 8, 2.0, 0x80FF0000, blend=2) + quad(8, 0, 16, 8, 2.0, 0x7DFF0000, blend=2) +
              quad(16, 0, 24, 8, 2.0, 0x10FF0000, blend=2, general_water=1) +
              quad(0, 8, 12, 16, 2.0, 0xFF00FF00, depth_only=1) + quad(0, 0, 24, 16, 1.5, 0xFF0000FF))
    out["depth_writes"] = frame(24, 16, depths, background=0xFF000000)
    # Filtered textures sampled at texel centres of uniform blocks (level 0):
    # cutout coverage below 1/32 (discarded), 0.4 (mixed, no depth), 0.7
    # (mixed and depth) and 1; punch; uniform alpha; premultiplied alpha.
    blocks = [0x00000000, 0x06C8C8C8, 0x66C8C8C8, 0xB3C8C8C8, 0xFFC8C8C8]
    cut = texture(40, 1, [blocks[i // 8] for i in range(40)])
    punch = texture(16, 1, [0x00000000 if i < 8 else 0x40E08040 for i in range(16)])
    uniform = texture(4, 4, [0x80408040] * 16)
    premult = texture(16, 1, [0x40FF8020 if i < 8 else 0xC0FF8020 for i in range(16)])
    filt = dict(filtered=1, linear_only=1)
    kinds = quad(0, 0, 40, 16, 1.0, 0xFF204060)
    for k in range(5):
        u = (8 * k + 4.5) / 40.0
        kinds += quad(8 * k, 0, 8 * k + 8, 8, 2.0, 0xFFFFFFFF, uv=((u, 0.5), (u, 0.5)), texture=0, **filt)
    kinds += quad(0, 4, 40, 8, 1.5, 0xFFFFFFFF)  # behind: shows which cutout pixels wrote depth
    kinds += quad(0, 8, 8, 16, 2.0, 0xFFFFFFFF, uv=((4.5 / 16, 0.5),) * 2, texture=1, punch=1, **filt)
    kinds += quad(8, 8, 16, 16, 2.0, 0xFFFFFFFF, uv=((12.5 / 16, 0.5),) * 2, texture=1, punch=1, **filt)
    kinds += quad(16, 8, 24, 16, 2.0, 0xFFFFFFFF, uv=((12.5 / 16, 0.5),) * 2, texture=1, punch=1, blend=2, **filt)
    kinds += quad(24, 8, 32, 16, 2.0, 0xFFFFFFFF, uv=((0.375, 0.375),) * 2, texture=2, blend=2, **filt)
    kinds += quad(32, 8, 36, 16, 2.0, 0xFFFFFFFF, uv=((4.5 / 16, 0.5),) * 2, texture=3, blend=2, **filt)
    kinds += quad(36, 8, 40, 16, 2.0, 0xFFFFFFFF, uv=((12.5 / 16, 0.5),) * 2, texture=3, **filt)
    out["filtered_kinds"] = frame(40, 16, kinds, textures=[cut, punch, uniform, premult])
    # Supersampling 2 and 3: the resolve averages and keeps the nearest depth.
    for s in (2, 3):
        scene = quad(0, 0, 8 * s, 8 * s, 1.0, 0xFF808080)
        scene += [tri([(1, 1, 2.0), (7 * s + 0.3, 2, 3.0), (2, 7 * s, 2.5)], 0xFFF04010)]
        scene += quad(3 * s, 3 * s, 5 * s, 6 * s, 4.0, 0x9020C0F0, blend=2)
        out["scale_%d" % s] = frame(8, 8, scene, scale=s)
    # Resolve of 0, 0, 0, 255 in a channel gives 64.
    out["resolve_64"] = frame(2, 2, quad(0, 0, 1, 1, 1.0, 0xFF0000FF), background=0xFF000000, scale=2)
    # An empty frame at S = 2: the background with alpha 0xFF, depth 0.
    out["empty"] = frame(6, 4, [], background=0x00336699, scale=2)
    out.update(shadow_frames())
    return out


def shadow_frames():
    out = {}
    # Hard shadows (M = 1) on 640 x 480: a receiver at transported depth 1000
    # in segment 0; work 0 is hit by three adding boxes and one subtracting
    # (64), one subtracting box alone (0) and a box behind the receiver
    # (depth 500, never hits); work 1 is a full cell (eight adds: 248) at fog
    # 255 (248 * 47 / 128 = 91 taken off), work 2 the same at fog 0.
    receiver = quad(100, 100, 220, 160, 1.0, 0xFFC8B4A0, t=1000.0)
    work0 = []
    for k in range(3):
        work0 += shadow_box(110 + k, 110, 150, 150, 2000)
    work0 += shadow_box(120, 120, 140, 140, 2000, subtract=1)
    work0 += shadow_box(160, 110, 170, 120, 2000, subtract=1)
    work0 += shadow_box(180, 110, 190, 120, 500)
    full = []
    for k in range(8):
        full += shadow_box(160, 130, 200, 150, 3000)
    works = [{"rect": [100, 100, 220, 160], "fog": 200, "triangles": work0},
             {"rect": [100, 100, 220, 160], "fog": 255, "triangles": full},
             {"rect": [100, 100, 180, 160], "fog": 0, "triangles": shadow_box(100, 150, 120, 160, 3000)}]
    after = quad(200, 140, 230, 170, 2.0, 0xFF30A050)  # drawn after the composite
    second = [{"rect": [195, 135, 235, 175], "fog": 128, "triangles": shadow_box(205, 145, 215, 155, 3000)}]
    out["mask_composite"] = frame(640, 480, receiver + after, background=0xFF000000,
                                  shadow={"split0": 2, "split1": 4, "passes": [1, 1], "works": [works, second]})
    # Soft shadows: S = 3, M = 3 on 640 x 480; the receiver carries a
    # transported depth gradient, the rectangle is widened by the reach.
    s = 3
    floor = [tri([(300 * s, 200 * s, 1.0, 0, 0, 800.0), (340 * s, 200 * s, 1.0, 0, 0, 900.0),
                  (300 * s, 236 * s, 1.0, 0, 0, 1000.0)], 0xFFB0A090),
             tri([(340 * s, 200 * s, 1.0, 0, 0, 900.0), (340 * s, 236 * s, 1.0, 0, 0, 1100.0),
                  (300 * s, 236 * s, 1.0, 0, 0, 1000.0)], 0xFFB0A090)]
    soft_work = {"rect": [306, 206, 334, 230], "fog": 255,
                 "triangles": shadow_box(310, 210, 330, 226, 4000) + shadow_box(310, 210, 330, 226, 4000)}
    out["soft_shadow"] = frame(640, 480, floor, background=0xFF000000, scale=s, mask_scale=s, soft=1,
                               shadow={"split0": 2, "split1": 2, "passes": [1, 0], "works": [[soft_work], []]})
    # A pass asked for with no works runs no mask pass and no composite.
    out["no_works"] = frame(16, 16, quad(0, 0, 16, 16, 1.0, 0xFF806040, t=10.0), shadow={
        "split0": 2, "split1": 2, "passes": [1, 1], "works": [[], []]})
    return out


# ---- drawing and judging -----------------------------------------------------


def write_frame(f, folder, name):
    """The frame's JSON and PNGs for gpu-frame-run; the texels stay with the model."""
    doc = dict(f)
    doc["textures"] = []
    for k, t in enumerate(f.get("textures", [])):
        png = "%s_tex%d.png" % (name, k)
        with open(os.path.join(folder, png), "wb") as out:
            out.write(png_bytes(t["width"], t["height"], t["texels"]))
        doc["textures"].append({"png": png, "clamp_u": t.get("clamp_u", 0), "clamp_v": t.get("clamp_v", 0)})
    path = os.path.join(folder, name + ".json")
    with open(path, "w") as out:
        json.dump(doc, out)
    return path


def read_png(path):
    rgba = np.asarray(Image.open(path).convert("RGBA")).astype(np.uint32)
    return rgba[..., 3] << 24 | rgba[..., 0] << 16 | rgba[..., 1] << 8 | rgba[..., 2]


def ae(a_png, b_png):
    r = subprocess.run([os.path.join(MAGICK, "compare"), "-metric", "AE", a_png, b_png, "null:"],
                       capture_output=True, text=True)
    return r.stderr.strip().split()[0]


def main():
    runner, backend = sys.argv[1], sys.argv[2]
    ending = sys.argv[3] if len(sys.argv) > 3 else None
    failures = []
    pictures = {}
    with tempfile.TemporaryDirectory() as tmp:
        cases = frames()
        for name, f in cases.items():
            path = write_frame(f, tmp, name)
            out = os.path.join(tmp, name + "_gpu")
            r = subprocess.run([runner, backend, path, out], capture_output=True, text=True)
            if r.returncode == SKIPPED:
                print("skipped: " + r.stdout.strip())
                sys.exit(SKIPPED)
            if r.returncode != 0:
                failures.append("%s: gpu-frame-run failed: %s" % (name, r.stderr.strip()))
                continue
            description = r.stdout.splitlines()[0]
            if ending and not description.endswith(ending):
                raise SystemExit("backend %r does not end in %r" % (description, ending))
            color, depth = pictures[name] = model.render(f)
            expected = os.path.join(tmp, name + "_model.png")
            with open(expected, "wb") as png:
                png.write(png_bytes(f["width"], f["height"], [int(v) for v in color.flatten()]))
            diff = ae(expected, out + ".png")
            # compare sees colour; the alpha bytes are held by PIL's reading.
            bad_alpha = int(np.count_nonzero((read_png(out + ".png") >> 24) != (color >> 24)))
            gpu_depth = np.fromfile(out + ".depth", dtype=np.float32).reshape(depth.shape)
            bad_depth = int(np.count_nonzero(gpu_depth.view(np.uint32) != depth.view(np.uint32)))
            if diff != "0" or bad_alpha or bad_depth:
                failures.append("%s: %s colour, %d alpha and %d depth pixels differ from the model"
                                % (name, diff, bad_alpha, bad_depth))
                continue
            print("%s: equal (%s)" % (name, r.stdout.splitlines()[1]))
        check_named_values(cases, pictures, failures)
    for f in failures:
        print(f)
    print("%d frames on %s against the model, %d failed" % (len(cases), backend, len(failures)))
    sys.exit(1 if failures else 0)


def check_named_values(cases, pictures, failures):
    """The values the rules name, read off the model's pictures (so that the
    model itself is held to them)."""
    def pixel(name, x, y):
        if name not in pictures:
            pictures[name] = model.render(cases[name])
        return int(pictures[name][0][y, x])
    expect = [
        ("fog_255", 3, 3, lambda p: p & 0xFFFFFF == 0xFEFEFE),
        ("resolve_64", 0, 0, lambda p: p & 0xFF == 64),
        # Three adds and one subtract: 64, at fog 200 ((200 * 3) / 16 = 37).
        ("mask_composite", 130, 130, lambda p: (p >> 16) & 255 == 200 - (64 * 37) // 128),
        ("mask_composite", 165, 115, lambda p: p == 0xFFC8B4A0),
        ("mask_composite", 185, 115, lambda p: p == 0xFFC8B4A0),
        ("mask_composite", 170, 145, lambda p: (p >> 16) & 255 == 200 - 91),
        ("mask_composite", 110, 155, lambda p: p == 0xFFC8B4A0),
        ("additive_alpha44_fix128", 19, 12, lambda p: p & 0xFFFFFF == 0x408020),
    ]
    for name, x, y, ok in expect:
        p = pixel(name, x, y)
        if not ok(p):
            failures.append("model: %s at (%d, %d) is %08x" % (name, x, y, p))


if __name__ == "__main__":
    main()
