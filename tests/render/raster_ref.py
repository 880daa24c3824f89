#!/usr/bin/python3
"""A reference frame raster in numpy float32, written from the raster's rules
and not from its code: the triangle setup (transform, screen tests, near and
far clipping, flat shading, fog, gradients, draw order), the rasteriser (fill
rule, depth test, alphas, Gouraud light, point and filtered sampling, fog,
blends, depth-only, resolve), the shadow volumes of the scene's casters
(projection, transported depth, masks, soft edges, compositing between the
draw ranges) and the debug lines.

    raster_ref.py <scene.txt> <out.npz> [--ss S] [--nearest] [--fine-shadows]

reads the text scene raster-run reads and writes the colour (uint32
0xAARRGGBB) and depth (float32) pictures. Every float operation is float32,
in the order the rules give it."""

import ctypes
import math
import sys

import numpy as np

# The one transcendental of the projection, and the sine table's, come from
# the C library the raster itself uses: float tan and sin are not correctly
# rounded everywhere, and the reference must not differ by their last bit.
_LIBM = ctypes.CDLL("libm.so.6")
_LIBM.tanf.restype = ctypes.c_float
_LIBM.tanf.argtypes = [ctypes.c_float]
_LIBM.sinf.restype = ctypes.c_float
_LIBM.sinf.argtypes = [ctypes.c_float]

np.seterr(all="ignore")
F = np.float32
U32 = np.uint32


def f32_bits(x):
    return int(np.array([x], dtype=np.float32).view(np.uint32)[0])


def bits_f32(b):
    return np.array([b], dtype=np.uint32).view(np.float32)[0]


def clampf(v, lo, hi):
    # NaN gives the low end, as the raster's bounded conversions do.
    if v >= lo:
        return v if v <= hi else F(hi)
    return F(lo)


def byte(v):
    return int(clampf(F(v), F(0), F(255)))


# ---- scene text --------------------------------------------------------------

TRI_FIELDS = {
    "color": 0xFFB2B2B2, "texture": 0, "object": 0, "textured": 0, "room": 1, "lit": 0, "gouraud": 0,
    "vertex_alpha": 0, "actor": 0, "after_shadow": 0, "blend_mode": 0, "depth_write": 1, "depth_only": 0,
    "punch": 0, "fogged": 1, "fog_color_set": 0, "screen_cull": 0, "gs_cull": 0, "tinted": 0, "fog_color": 0,
    "fog_fixed": 0, "lighting": 0, "fog_value": 255.0, "draw_type": 1, "cull_group": 0, "gs_alpha": 0x44,
    "filter_mode": 0, "divisor": 255, "gs_cull_group": 0, "layer": 0, "node_bound": 0, "player_geometry": 0,
    "clamp_uv": 0, "normal_cull": 0, "general_water": 0, "view": 0, "object_bank": 0,
}


def num(word):
    return int(word, 0)


class Scene:
    def __init__(self):
        self.width, self.height = 64, 48
        self.view = None
        self.camera = None
        self.aspect = F(1)
        self.clear = 0xFF101010
        self.fog_enabled = 0
        self.fog_scale = F(0)
        self.fog_color = 0
        self.fog_table = [F(0)] * 128
        self.mirror = None
        self.textures = []
        self.tris = []
        self.lines = []
        self.casters = []


def parse(path):
    s = Scene()
    for text in open(path):
        w = text.split()
        if not w or w[0].startswith("#"):
            continue
        k = w[0]
        if k == "size":
            s.width, s.height = int(w[1]), int(w[2])
        elif k == "view":
            s.view = [F(float.fromhex(x) if "x" in x else float(x)) for x in w[1:23]]
        elif k == "camera":
            c = {}
            for item in w[1:]:
                name, value = item.split("=")
                c[name] = value
            s.camera = c
        elif k == "aspect":
            s.aspect = F(float(w[1]))
        elif k == "clear":
            s.clear = num(w[1])
        elif k == "fog":
            s.fog_enabled = int(w[1])
            s.fog_scale = F(float(w[2]))
            s.fog_color = num(w[3])
            s.fog_table = [F(float(x)) for x in w[4:132]]
        elif k == "mirror":
            s.mirror = [F(float(x)) for x in w[1:17]]
        elif k == "texture":
            width, height, cu, cv = int(w[1]), int(w[2]), int(w[3]), int(w[4])
            texels = [num(x) for x in w[5:]]
            s.textures.append({"w": width, "h": height, "cu": cu, "cv": cv, "px": texels})
        elif k == "tri":
            v = [F(float(x)) for x in w[1:37]]
            t = dict(TRI_FIELDS)
            t["v"] = [v[12 * i:12 * i + 12] for i in range(3)]
            for item in w[37:]:
                name, value = item.split("=")
                t[name] = F(float(value)) if name == "fog_value" else num(value)
            s.tris.append(t)
        elif k == "caster":
            n = int(w[1])
            points = [[F(float(x)) for x in w[2 + 3 * i:5 + 3 * i]] for i in range(n)]
            at = 2 + 3 * n
            m = int(w[at])
            faces = [[int(x) for x in w[at + 1 + 3 * i:at + 4 + 3 * i]] for i in range(m)]
            at += 1 + 3 * m
            s.casters.append({"points": points, "faces": faces, "matrix": [F(float(x)) for x in w[at:at + 16]],
                              "mirror": int(w[at + 16])})
        elif k == "line":
            line = {"p": [F(float(x)) for x in w[1:7]], "c0": num(w[7]), "c1": num(w[8]), "gs_alpha": 0x44, "mirror": 0}
            for item in w[9:]:
                name, value = item.split("=")
                line["gs_alpha" if name == "gs_alpha" else "mirror"] = num(value)
            s.lines.append(line)
    return s


# ---- console math ------------------------------------------------------------

SINE = [F(_LIBM.sinf(float(F(F(i) * F(9.58738019e-5))))) for i in range(16384)]


def angle_sin(a):
    a &= 0xFFFF
    v = SINE[0x3FFF - (a & 0x3FFF)] if a & 0x4000 else SINE[a & 0x3FFF]
    return -v if a & 0x8000 else v


def angle_cos(a):
    a &= 0xFFFF
    v = SINE[a & 0x3FFF] if a & 0x4000 else SINE[0x3FFF - (a & 0x3FFF)]
    return -v if ((a >> 14) & 1) != ((a >> 15) & 1) else v


def unit():
    return [F(1), F(0), F(0), F(0), F(0), F(1), F(0), F(0), F(0), F(0), F(1), F(0), F(0), F(0), F(0), F(1)]


def translate(m, x, y, z):
    for c in range(4):
        m[12 + c] = F(m[12 + c] + (x * m[c] + y * m[4 + c] + z * m[8 + c]))


def rotate(m, axis, a):
    c, s = angle_cos(a), angle_sin(a)
    rows = {"x": [(1, 0, 0), (0, c, s), (0, -s, c)], "y": [(c, 0, -s), (0, 1, 0), (s, 0, c)],
            "z": [(c, s, 0), (-s, c, 0), (0, 0, 1)]}[axis]
    old = list(m)
    for r in range(3):
        for col in range(3):
            m[4 * r + col] = F(F(F(rows[r][0]) * old[col] + F(rows[r][1]) * old[4 + col]) + F(rows[r][2]) * old[8 + col])


def camera_view(c):
    m = unit()
    for col in range(3):
        m[4 + col] = -m[4 + col]
        m[8 + col] = -m[8 + col]
    translate(m, F(0), F(0), -F(float(c.get("distance", 0))))
    rotate(m, "z", int(c.get("angle_z", 0)))
    rotate(m, "x", int(c.get("angle_x", 0)))
    rotate(m, "y", int(c.get("angle_y", 0)))
    translate(m, -F(float(c.get("x", 0))), -F(float(c.get("y", 0))), -F(float(c.get("z", 0))))
    return m


def calc_point(m, x, y, z):
    return (F(F(F(x * m[0] + y * m[4]) + z * m[8]) + m[12]), F(F(F(x * m[1] + y * m[5]) + z * m[9]) + m[13]),
            F(F(F(x * m[2] + y * m[6]) + z * m[10]) + m[14]))


def matmul(a, b):
    # a x b, row vectors.
    out = [F(0)] * 16
    for r in range(4):
        for c in range(4):
            acc = F(0)
            for k in range(4):
                acc = F(acc + F(a[4 * r + k] * b[4 * k + c]))
            out[4 * r + c] = acc
    return out


# ---- fog ---------------------------------------------------------------------

STEP = [F(16), F(8), F(4), F(2), F(1), F(0.5), F(0.25), F(0.125)]


def fog_sample(s, depth):
    if not s.fog_enabled:
        return F(255)
    largest = bits_f32(0x437FFFF9)
    if depth < 0:
        q = largest
    elif depth == 0 and math.copysign(1.0, float(depth)) < 0:
        q = F(1)
    elif depth == 0:
        q = largest
    else:
        q = F(s.fog_scale / depth)
    q = clampf(q, F(1), largest)
    if q >= F(248):
        return s.fog_table[127]
    i = (f32_bits(q) >> 19) - 2032
    base = bits_f32(i * 0x80000 + 0x3F800000)
    e = F(F(q - base) * STEP[i // 16])
    return F(F(F(1) - e) * s.fog_table[i] + F(e * s.fog_table[i + 1]))


# ---- setup -------------------------------------------------------------------


class Frame:
    pass


def clip_code(fr, x, y, z):
    n, f = fr.sn, fr.sf
    cx = F(F(fr.cs * x) / fr.cx)
    cy = F(F(fr.cs * y) / fr.cy)
    cz = F(F(F(F(f + n) * z) / F(f - n)) - F(F(F(F(2) * f) * n) / F(f - n)))
    w = abs(z)
    return ((cx < -w) << 0) | ((cx > w) << 1) | ((cy < -w) << 2) | ((cy > w) << 3) | ((cz < -w) << 4) | ((cz > w) << 5)


def tri_view(fr, t):
    if t["view"] == 0:
        return fr.view
    if fr.mirror_view is None:
        raise RuntimeError("mirror pass triangle without njMirror matrix")
    return fr.mirror_view


def corners(fr, t):
    m = tri_view(fr, t)
    return [calc_point(m, v[0], v[1], v[2]) for v in t["v"]]


def mark_groups(s, fr):
    n = len(s.tris)
    fr.frustum = [0] * n
    fr.window = [0] * n
    i = 0
    while i < n:
        t = s.tris[i]
        if t["cull_group"] == 0 or not t["screen_cull"]:
            i += 1
            continue
        end, common = i, 0x3F
        while end < n and s.tris[end]["cull_group"] == t["cull_group"]:
            for p in corners(fr, s.tris[end]):
                common &= clip_code(fr, *p)
            end += 1
        if common:
            for k in range(i, end):
                fr.frustum[k] = 1
        i = end
    i = 0
    while i < n:
        t = s.tris[i]
        if t["gs_cull_group"] == 0:
            i += 1
            continue
        end, behind, common = i, False, 0xF
        while end < n and s.tris[end]["gs_cull_group"] == t["gs_cull_group"]:
            for (x, y, z) in corners(fr, s.tris[end]):
                if z < 0:
                    behind = True
                else:
                    sx = F(F(F(F(0.75) * fr.gsx) * x) / z)
                    sy = F(F(fr.gsy * y) / z)
                    common &= (sx > 240) | ((sx < -240) << 1) | ((sy > 240) << 2) | ((sy < -240) << 3)
            end += 1
        if t["gs_cull"] and (behind or common):
            for k in range(i, end):
                fr.window[k] = 1
        i = end


def outside_area(fr, p):
    x, y, z = p
    if not (z >= 1 and z < 65535):
        return True
    gx = F(F(2048) + F(F(fr.gsx * x) / z))
    gy = F(F(2048) + F(F(fr.gsy * y) / z))
    return not (gx >= 1 and gx < 4095) or not (gy >= 1 and gy < 4095)


def outside_guard(fr, p):
    x, y, z = p
    k = bits_f32(0x3D800100)
    return (abs(F(F(z * k) + F(z - F(2048.0625)))) > 2047 or abs(F(F(fr.gsx * x) / z)) > 2047
            or abs(F(F(fr.gsy * y) / z)) > 2047)


def lerp(a, b, t):
    return F(a + F(F(b - a) * t))


def clip(poly, plane, far):
    out = []
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        ain = a["z"] <= plane if far else a["z"] >= plane
        bin_ = b["z"] <= plane if far else b["z"] >= plane
        if ain:
            out.append(a)
        if ain != bin_:
            t = F(F(plane - a["z"]) / F(b["z"] - a["z"]))
            c = {k: lerp(a[k], b[k], t) for k in ("x", "y", "u", "v", "lr", "lg", "lb", "al")}
            c["z"] = plane
            out.append(c)
    return out


def flat_color(t):
    v = t["v"]
    ax, ay, az = F(v[1][0] - v[0][0]), F(v[1][1] - v[0][1]), F(v[1][2] - v[0][2])
    bx, by, bz = F(v[2][0] - v[0][0]), F(v[2][1] - v[0][1]), F(v[2][2] - v[0][2])
    n = [F(F(ay * bz) - F(az * by)), F(F(az * bx) - F(ax * bz)), F(F(ax * by) - F(ay * bx))]
    length = F(np.sqrt(F(F(F(n[0] * n[0]) + F(n[1] * n[1])) + F(n[2] * n[2]))))
    if length > 0:
        n = [F(c / length) for c in n]
    k = F(F(abs(F(F(F(F(0.267) * n[0]) + F(F(0.802) * n[1])) + F(F(0.535) * n[2]))) * F(0.7)) + F(0.3))
    out = t["color"] & 0xFF000000
    for sh in (0, 8, 16):
        out |= byte(F(F((t["color"] >> sh) & 0xFF) * k)) << sh
    return out


def texture_key(tex):
    return id(tex)


def prepare_cache(tex, punch, linear_only):
    if "chain" not in tex:
        build_cache(tex)
    if punch and not linear_only and len(tex.get("plain", [])) != len(tex["chain"]):
        tex["plain"] = build_chain(tex, plain_texel)


def next_side(s):
    return s // 2 if s > 3 else 1


def weighted_texel(block):
    asum = sum(p >> 24 for p in block)
    if asum == 0:
        return 0
    inv = F(F(1) / F(asum))
    out = (asum // 4) << 24
    for sh in (0, 8, 16):
        total = sum(((p >> sh) & 0xFF) * (p >> 24) for p in block)
        out |= int(F(F(inv * F(total)) + F(0.5))) << sh
    return out


def plain_texel(block):
    out = 0
    for sh in (0, 8, 16, 24):
        total = sum((p >> sh) & 0xFF for p in block)
        out |= (total // 4 if sh == 24 else (total + 2) // 4) << sh
    return out


def build_chain(tex, rule):
    chain = []
    level, w, h = tex["px"], tex["w"], tex["h"]
    while w >= 2 or h >= 2:
        nw, nh = next_side(w), next_side(h)
        nxt = []
        for row in range(nh):
            for col in range(nw):
                c0, c1 = min(2 * col, w - 1), min(2 * col + 1, w - 1)
                r0, r1 = min(2 * row, h - 1), min(2 * row + 1, h - 1)
                nxt.append(rule([level[r0 * w + c0], level[r0 * w + c1], level[r1 * w + c0], level[r1 * w + c1]]))
        chain.append(nxt)
        level, w, h = nxt, nw, nh
    return chain


def build_cache(tex):
    alphas = [p >> 24 for p in tex["px"]]
    tex["max_alpha"] = max(alphas)
    tex["cutout"] = min(alphas) == 0 and max(alphas) > 0
    tex["uniform"] = min(alphas) == max(alphas) and min(alphas) != 0
    tex["chain"] = build_chain(tex, weighted_texel)
    tex["plain"] = []


def make_setups(s, fr):
    setups = []
    if fr.screen_tests:
        mark_groups(s, fr)
    for index, t in enumerate(s.tris):
        if t["room"]:
            word = (t["object"] >> 5) + t["object_bank"]
            if word < 16 and fr.hide[word] & (0x80000000 >> (t["object"] & 31)):
                continue
        view = tri_view(fr, t)
        if t["normal_cull"]:
            if all(F(F(F(v[5] * view[2]) + F(v[6] * view[6])) + F(v[7] * view[10])) > 0 for v in t["v"]):
                continue
        cs = corners(fr, t)
        choice = "frame"
        if fr.screen_tests:
            if t["screen_cull"]:
                if fr.frustum[index]:
                    continue
                q = any(outside_area(fr, p) for p in cs)
                pl = any(clip_code(fr, *p) != 0 for p in cs)
                choice = "screen" if (q and pl) else "none"
            if t["gs_cull_group"] != 0:
                if fr.window[index] or any(outside_guard(fr, p) for p in cs):
                    continue
                choice = "none"
        poly = []
        for k in range(3):
            v = t["v"][k]
            poly.append({"x": cs[k][0], "y": cs[k][1], "z": cs[k][2], "u": v[3], "v": v[4], "lr": v[8], "lg": v[9],
                         "lb": v[10], "al": v[11]})
        if choice != "none":
            near = fr.sn if choice == "screen" else fr.near
            far = fr.sf if choice == "screen" else fr.far
            poly = clip(poly, near, False)
            if near < far and len(poly) >= 3:
                poly = clip(poly, far, True)
        if len(poly) < 3:
            continue
        color = t["color"] if t["lit"] else flat_color(t)
        tex = None
        if t["textured"] and t["texture"] < len(s.textures):
            cand = s.textures[t["texture"]]
            if cand["w"] and cand["h"] and len(cand["px"]) >= cand["w"] * cand["h"]:
                tex = cand
        fixed = bool(t["fog_fixed"])
        scene_fog = not fixed and s.fog_enabled and t["lit"] and t["fogged"]
        for k in range(1, len(poly) - 1):
            c = [poly[0], poly[k], poly[k + 1]]
            p = []
            ok = True
            for v in c:
                x = F(fr.hw + F(F(fr.kx * v["x"]) / v["z"]))
                y = F(fr.hh + F(F(fr.ky * v["y"]) / v["z"]))
                iz = F(F(1) / v["z"])
                d = F(shadow_depth(fr.transport, iz)) if fr.transport else F(0)
                p.append({"x": x, "y": y, "iz": iz, "uz": F(v["u"] / v["z"]), "vz": F(v["v"] / v["z"]), "d": d})
                ok = ok and np.isfinite(x) and np.isfinite(y)
            if not ok:
                continue
            area = F(F(F(p[2]["y"] - p[0]["y"]) * F(p[1]["x"] - p[0]["x"])) -
                     F(F(p[2]["x"] - p[0]["x"]) * F(p[1]["y"] - p[0]["y"])))
            if not (abs(area) >= F(1e-6)) or not np.isfinite(area):
                continue
            if area < 0:
                p[1], p[2] = p[2], p[1]
                c[1], c[2] = c[2], c[1]
                area = -area
            xs, ys = [q["x"] for q in p], [q["y"] for q in p]
            st = {"p": p, "area": area}
            st["min_x"] = int(clampf(min(xs), F(0), F(fr.iw)))
            st["max_x"] = int(clampf(max(xs), F(-1), F(fr.iw - 1)))
            st["min_y"] = int(clampf(min(ys), F(0), F(fr.ih)))
            st["max_y"] = int(clampf(max(ys), F(-1), F(fr.ih - 1)))
            if st["min_x"] > st["max_x"] or st["min_y"] > st["max_y"]:
                continue
            grad = []
            for key in ("uz", "vz", "iz"):
                g = [q[key] for q in p]
                # The sums run left to right: ((a + b) + c).
                dx = F(F(F(F(F(p[1]["y"] - p[2]["y"]) * g[0]) + F(F(p[2]["y"] - p[0]["y"]) * g[1])) +
                         F(F(p[0]["y"] - p[1]["y"]) * g[2])) / area)
                dy = F(F(F(F(F(p[2]["x"] - p[1]["x"]) * g[0]) + F(F(p[0]["x"] - p[2]["x"]) * g[1])) +
                         F(F(p[1]["x"] - p[0]["x"]) * g[2])) / area)
                grad += [dx, dy]
            st["grad"] = grad
            st["color"] = color
            st["tex"] = tex
            st["cu"] = bool(tex) and bool(tex["cu"] or t["clamp_uv"])
            st["cv"] = bool(tex) and bool(tex["cv"] or t["clamp_uv"])
            st["gouraud"] = bool(t["gouraud"] and t["lit"])
            st["light"] = [[v["lr"], v["lg"], v["lb"]] for v in c]
            st["va"] = bool(t["vertex_alpha"])
            st["alpha"] = [v["al"] for v in c]
            st["blend"] = t["blend_mode"]
            for key in ("depth_write", "depth_only", "punch", "general_water", "fog_color_set", "gs_alpha", "divisor",
                        "after_shadow"):
                st[key] = t[key]
            st["fog_color"] = t["fog_color"] | 0xFF000000
            st["m2"], st["m3"] = t["view"] == 2, t["view"] == 3
            st["filtered"] = t["filter_mode"] == 2 or (t["filter_mode"] == 0 and fr.filter)
            st["linear_only"] = t["filter_mode"] == 2
            if fixed:
                st["fog"] = [t["fog_value"]] * 3
            elif scene_fog:
                st["fog"] = [fog_sample(s, v["z"]) for v in c]
            st["fogged"] = fixed or bool(scene_fog)
            if st["filtered"] and tex:
                prepare_cache(tex, st["punch"], st["linear_only"])
            setups.append(st)
    # Draw order.
    opaque = [x for x in setups if x["blend"] == 0 or x["general_water"]]
    blended = [x for x in setups if not (x["blend"] == 0 or x["general_water"])]
    if any(x["general_water"] for x in opaque):
        opaque.sort(key=lambda x: 1 if x["general_water"] else (2 if x["m2"] else (3 if x["m3"] else 0)))
    blended.sort(key=lambda x: F(F(x["p"][0]["iz"] + x["p"][1]["iz"]) + x["p"][2]["iz"]))
    return opaque + blended


# ---- rasteriser --------------------------------------------------------------


def inclusive(a, b):
    return b["y"] < a["y"] or (b["y"] == a["y"] and b["x"] > a["x"])


def modulate(texel, color, divisor):
    divisor = divisor or 255
    out = 0xFF000000
    for sh in (0, 8, 16):
        out |= min(255, ((color >> sh) & 0xFF) * ((texel >> sh) & 0xFF) // divisor) << sh
    return out


def blend_gs(alpha, src, dst, a):
    a = F(a) if a > 0 else F(0)
    a = a if a < 1 else F(1)
    sel = [(alpha >> s) & 3 for s in (0, 2, 4, 6)]
    if sel[2] == 0:
        factor = a
    elif sel[2] == 1:
        factor = F(F(dst >> 24) / F(255))
    else:
        factor = F(F((alpha >> 32) & 0xFF) * F(0.0078125))
    out = int(F(F(a * F(255)) + F(0.5))) << 24
    for sh in (0, 8, 16):
        cs, cd = F((src >> sh) & 0xFF), F((dst >> sh) & 0xFF)
        op = [cs if x == 0 else (cd if x == 1 else F(0)) for x in (sel[0], sel[1], sel[3])]
        value = F(F(op[2] + F(factor * F(op[0] - op[1]))) + F(0.5))
        value = min(max(value, F(0)), F(255))
        out |= int(value) << sh
    return out


def level_image(tex, chain, k):
    if k == 0:
        return tex["px"], tex["w"], tex["h"]
    return chain[k - 1], max(1, tex["w"] >> k), max(1, tex["h"] >> k)


def lod(x):
    m, e = np.frexp(np.float32(x))
    m = F(m * F(2))
    e = F(e - 1)
    return F(F(F(F(F(2.0246658) - F(m * F(0.34484842))) * m) + e) - F(0.6748776))


def footprint(st, tex, levels, u, v, z):
    rz = F(F(1) / z)
    g = st["grad"]  # dux, duy, dvx, dvy, dwx, dwy
    dux = F(F(g[0] - F(g[4] * u)) * rz)
    dvx = F(F(g[2] - F(g[4] * v)) * rz)
    duy = F(F(g[1] - F(g[5] * u)) * rz)
    dvy = F(F(g[3] - F(g[5] * v)) * rz)
    tw, th = F(tex["w"]), F(tex["h"])
    tw2, th2 = F(tw * tw), F(th * th)
    fx = F(np.sqrt(F(F(F(dux * dux) * tw2) + F(F(dvx * dvx) * th2))))
    fy = F(np.sqrt(F(F(F(duy * duy) * tw2) + F(F(dvy * dvy) * th2))))
    along_x = fx >= fy
    major, minor = (fx, fy) if along_x else (fy, fx)
    fp = {"du": dux if along_x else duy, "dv": dvx if along_x else dvy}
    if major > F(1e-6) and minor > F(1e-6):
        fp["n"] = int(clampf(F(F(major / minor) + F(0.99)), F(1), F(4)))
    else:
        fp["n"] = 4 if major > F(1e-6) else 1
    x = F(major / F(fp["n"]))
    x = x if x > F(1e-6) else F(1e-6)
    lam = clampf(lod(x), F(0), F(levels))
    fp["c"] = int(lam)
    fp["f"] = F(lam - F(fp["c"]))
    fp["c2"] = min(fp["c"] + 1, levels)
    fp["tri"] = fp["f"] > F(0.001) and fp["c2"] != fp["c"]
    return fp


def floor_split(x):
    x = clampf(x, F(-16777216), F(16777216))
    i = int(x) - (1 if x < 0 else 0)
    return i, F(x - F(i))


def axis(i, size, clamp):
    return min(max(i, 0), size - 1) if clamp else i % size


def sample_filtered(st, u, v, z, row, col, cache):
    tex = st["tex"]
    punch = bool(st["punch"])
    chain = tex["plain"] if punch else tex["chain"]
    levels = len(chain)
    if st["linear_only"]:
        fp = {"du": F(0), "dv": F(0), "n": 1, "c": 0, "c2": 0, "f": F(0), "tri": False}
    elif cache.get("row") != row or col - cache["col"] > 3:
        fp = footprint(st, tex, levels, u, v, z)
        cache.clear()
        cache.update(row=row, col=col, fp=fp)
    else:
        fp = cache["fp"]
    if not st["cu"]:
        u = F(u - F(np.floor(u)))
    if not st["cv"]:
        v = F(v - F(np.floor(v)))
    mode = "punch" if punch else ("uniform" if tex["uniform"] else "weighted")
    sums = [F(0), F(0), F(0)]
    wsum, asum = F(0), F(0)
    per = F(F(1) / F(fp["n"]))
    w1, w2 = F(per * F(F(1) - fp["f"])), F(per * fp["f"])
    levels_used = [(level_image(tex, chain, fp["c"]), w1)]
    if fp["tri"]:
        levels_used.append((level_image(tex, chain, fp["c2"]), w2))
    for j in range(fp["n"]):
        s = F(F(F(F(j) + F(0.5)) * per) - F(0.5))
        su, sv = F(F(s * fp["du"]) + u), F(F(s * fp["dv"]) + v)
        for (img, lw, lh), wl in levels_used[:1] + levels_used[1:]:
            i0, fx = floor_split(F(F(F(lw) * su) - F(0.5)))
            j0, fy = floor_split(F(F(F(lh) * sv) - F(0.5)))
            c0, c1 = axis(i0, lw, st["cu"]), axis(i0 + 1, lw, st["cu"])
            r0, r1 = axis(j0, lh, st["cv"]), axis(j0 + 1, lh, st["cv"])
            texels = [img[r0 * lw + c0], img[r0 * lw + c1], img[r1 * lw + c0], img[r1 * lw + c1]]
            weights = [F(F(F(F(1) - fx) * F(F(1) - fy)) * wl), F(F(fx * F(F(1) - fy)) * wl),
                       F(F(F(F(1) - fx) * fy) * wl), F(F(fx * fy) * wl)]
            for texel, w in zip(texels, weights):
                a = F(texel >> 24)
                for ch in range(3):
                    channel = F((texel >> (16 - 8 * ch)) & 0xFF)
                    if mode == "weighted":
                        sums[ch] = F(sums[ch] + F(F(channel * a) * w))
                    else:
                        sums[ch] = F(sums[ch] + F(F(channel * w) * F(255)))
                if mode == "punch":
                    wsum = F(wsum + F(w * F(255)))
                asum = F(asum + (F(w * F(255)) if mode == "uniform" else F(a * w)))
    if not asum > 0:
        return None
    if st["blend"] != 0:
        t = min(F(1), F((F(tex["max_alpha"]) if mode == "uniform" else asum) / F(255)))
    elif tex["cutout"] and not punch:
        t = min(F(1), F(asum / F(tex["max_alpha"])))
        if t < F(1) / F(32):
            return None
    else:
        t = F(1)
    inv = F(F(1) / (wsum if punch else asum))
    texel = 0xFF000000
    for ch in range(3):
        texel |= byte(F(F(sums[ch] * inv) + F(0.5))) << (16 - 8 * ch)
    return texel, t


def raster(st, tg):
    p0, p1, p2 = st["p"]
    a = st["area"]
    inc = [inclusive(p1, p2), inclusive(p2, p0), inclusive(p0, p1)]
    dx21, dy21 = F(p2["x"] - p1["x"]), F(p2["y"] - p1["y"])
    dx02, dy02 = F(p0["x"] - p2["x"]), F(p0["y"] - p2["y"])
    dx10, dy10 = F(p1["x"] - p0["x"]), F(p1["y"] - p0["y"])
    dz10, dz20 = F(p1["iz"] - p0["iz"]), F(p2["iz"] - p0["iz"])
    ma = F(F(st["color"] >> 24) / F(255))
    fog_color = st["fog_color"] if st["fog_color_set"] else tg.fog_color
    alpha_value = st["gs_alpha"] if st["blend"] == 3 else 0x44
    tex = st["tex"]
    for y in range(st["min_y"], st["max_y"] + 1):
        sy = F(F(y) + F(0.5))
        r0, r1, r2 = F(F(sy - p1["y"]) * dx21), F(F(sy - p2["y"]) * dx02), F(F(sy - p0["y"]) * dx10)
        cache = {}
        for x in range(st["min_x"], st["max_x"] + 1):
            sx = F(F(x) + F(0.5))
            w0 = F(F(r0 - F(F(sx - p1["x"]) * dy21)) / a)
            w1 = F(F(r1 - F(F(sx - p2["x"]) * dy02)) / a)
            w2 = F(F(r2 - F(F(sx - p0["x"]) * dy10)) / a)
            if w0 < 0 or w1 < 0 or w2 < 0:
                continue
            if (w0 == 0 and not inc[0]) or (w1 == 0 and not inc[1]) or (w2 == 0 and not inc[2]):
                continue
            z = F(F(p0["iz"] + F(w1 * dz10)) + F(w2 * dz20))
            if tg.depth[y, x] > z:
                continue
            m = ma
            if st["va"]:
                al = st["alpha"]
                m = F(m * clampf(F(F(F(w0 * al[0]) + F(w1 * al[1])) + F(w2 * al[2])), F(0), F(1)))
            if not m > 0:
                continue
            c = st["color"]
            if st["gouraud"]:
                out = c & 0xFF000000
                for ch in range(3):
                    sh = 16 - 8 * ch
                    lv = F(F(F(w0 * st["light"][0][ch]) + F(w1 * st["light"][1][ch])) + F(w2 * st["light"][2][ch]))
                    out |= byte(F(F(lv * F((c >> sh) & 0xFF)) + F(0.5))) << sh
                c = out
            t = F(1)
            if tex is not None:
                rz = F(F(1) / z)
                u = F(F(F(F(w0 * p0["uz"]) + F(w1 * p1["uz"])) + F(w2 * p2["uz"])) * rz)
                v = F(F(F(F(w0 * p0["vz"]) + F(w1 * p1["vz"])) + F(w2 * p2["vz"])) * rz)
                if st["filtered"]:
                    r = sample_filtered(st, u, v, z, y, x, cache)
                    if r is None:
                        continue
                    c, t = modulate(r[0], c, st["divisor"]), r[1]
                else:
                    uu = clampf(u, F(0), F(1)) if st["cu"] else F(u - F(np.floor(u)))
                    vv = clampf(v, F(0), F(1)) if st["cv"] else F(v - F(np.floor(v)))
                    col = int(clampf(F(uu * F(tex["w"])), F(0), F(tex["w"] - 1)))
                    row = int(clampf(F(vv * F(tex["h"])), F(0), F(tex["h"] - 1)))
                    texel = tex["px"][row * tex["w"] + col]
                    if texel >> 24 == 0:
                        continue
                    c = modulate(texel, c, st["divisor"])
                    if st["blend"] != 0:
                        t = F(F(texel >> 24) / F(255))
            if st["fogged"]:
                fg = st["fog"]
                f = byte(F(F(F(w0 * fg[0]) + F(w1 * fg[1])) + F(w2 * fg[2])))
                out = c & 0xFF000000
                for sh in (0, 8, 16):
                    out |= ((f * ((c >> sh) & 0xFF) + (255 - f) * ((fog_color >> sh) & 0xFF)) // 256) << sh
                c = out
            dst = int(tg.color[y, x])
            k = F(t * m)
            if st["blend"] == 1:
                out = 0xFF000000
                for sh in (0, 8, 16):
                    out |= min(255, ((dst >> sh) & 0xFF) + byte(F(F(F((c >> sh) & 0xFF) * k) + F(0.5)))) << sh
                tg.color[y, x] = out
                continue
            if st["blend"] in (2, 3):
                tg.color[y, x] = blend_gs(alpha_value, c, dst, k)
                if st["depth_write"] and (k > 0 if st["general_water"] else k >= F(0.5)):
                    tg.depth[y, x] = z
                continue
            if st["depth_only"]:
                if t >= F(0.5):
                    tg.depth[y, x] = z
                continue
            if t < F(0.999):
                mixed = 0xFF000000
                for sh in (0, 8, 16):
                    d, s_ = F((dst >> sh) & 0xFF), F((c >> sh) & 0xFF)
                    mixed |= byte(F(F(F(d * F(F(1) - t)) + F(s_ * t)) + F(0.5))) << sh
                if t < F(0.5):
                    tg.color[y, x] = mixed
                    continue
                c = mixed
            if st["depth_write"]:
                tg.depth[y, x] = z
                if tg.transported is not None:
                    tg.transported[y, x] = F(F(F(w0 * p0["d"]) + F(w1 * p1["d"])) + F(w2 * p2["d"]))
            tg.color[y, x] = c


# ---- shadows -----------------------------------------------------------------


def depth_transport(near, far):
    if not near < far:
        raise RuntimeError("shadow: finite njClipZ range required for transported depth")
    n, f = max(F(1), near), min(F(65535), far)
    return (F(F(F(65536) * n) / F(f - n)), F(F(F(F(65536) * n) * f) / F(f - n)))


def shadow_depth(transport, iz):
    p, q = transport
    d = clampf(F(p + F(iz * q)), F(0), F(65534))
    return (int(F(d * F(16))) >> 4) & 0xFFFFFF


def shadow_project(caster, view, hs, vs):
    """The caster's points in GS space and its faces with their signed
    areas, or None when a point is nearer than z 1."""
    m = matmul(caster["matrix"], view)
    pts = []
    for x, y, z in caster["points"]:
        px, py, pz = calc_point(m, x, y, z)
        if pz != 0:
            k = F(F(1) / pz)
            cx, cy = F(F(hs * k) * px), F(F(vs * k) * py)
            pts.append({"gx": F(cx + F(2048)), "gy": F(cy + F(2048)), "z": pz, "iz": k, "cx": cx, "cy": cy})
        else:
            pts.append({"gx": F(0), "gy": F(0), "z": pz, "iz": F(0), "cx": F(0), "cy": F(0)})
    if any(q["z"] < 1 for q in pts):
        return None
    faces = []
    box = [F(65536), F(65536), F(-65536), F(-65536)]
    depth = F(0)
    for i, j, k in caster["faces"]:
        a, b, c = pts[i], pts[j], pts[k]
        area = F(F(F(b["cx"] - c["cx"]) * F(a["cy"] - c["cy"])) - F(F(b["cy"] - c["cy"]) * F(a["cx"] - c["cx"])))
        faces.append(([a, b, c], area))
        for q in (a, b, c):
            box = [min(box[0], q["gx"]), min(box[1], q["gy"]), max(box[2], q["gx"]), max(box[3], q["gy"])]
        depth = c["z"]
    if not faces or not all(np.isfinite(v) and F(1536) <= v < F(2560) for v in box):
        return None
    box = [clampf(box[0], F(1728), F(2368)), clampf(box[1], F(1808), F(2288)), clampf(box[2], F(1728), F(2368)),
           clampf(box[3], F(1808), F(2288))]
    return faces, box, depth


def window_x(gx):
    return F(F(F(int(F(gx * F(16)))) * F(0.0625)) - F(1728))


def window_y(gy):
    return F(F(F(int(F(gy * F(16)))) * F(0.0625)) - F(1808))


def outside_band(q):
    guard = F(F(q["z"] * bits_f32(0x3D800100)) + F(q["z"] - F(2048.0625)))
    return abs(F(q["gx"] - F(2048))) > 2047 or abs(F(q["gy"] - F(2048))) > 2047 or abs(guard) > 2047


def shadow_mask(faces, transport, tp, k):
    mw, mh = 640 * k, 480 * k
    th, tw = tp.shape
    mask = np.zeros((mh, mw), dtype=np.int64)
    for sign in (1, -1):
        for pts, s_area in faces:
            if not (s_area > 0 if sign > 0 else s_area < 0):
                continue
            if any(outside_band(q) for q in pts):
                continue
            p = [{"x": window_x(q["gx"]), "y": window_y(q["gy"]), "d": shadow_depth(transport, q["iz"])} for q in pts]
            a = F(F(F(p[1]["x"] - p[0]["x"]) * F(p[2]["y"] - p[0]["y"])) -
                  F(F(p[2]["x"] - p[0]["x"]) * F(p[1]["y"] - p[0]["y"])))
            if a == 0 or not np.isfinite(a):
                continue
            if a < 0:
                p[1], p[2] = p[2], p[1]
            inc = [inclusive(p[1], p[2]), inclusive(p[2], p[0]), inclusive(p[0], p[1])]
            xs, ys = [q["x"] for q in p], [q["y"] for q in p]
            x0 = max(0, int(np.floor(F(F(k) * min(xs)))))
            x1 = min(mw - 1, int(np.ceil(F(F(k) * max(xs)))))
            y0 = max(0, int(np.floor(F(F(k) * min(ys)))))
            y1 = min(mh - 1, int(np.ceil(F(F(k) * max(ys)))))
            p0, p1, p2 = p
            for j in range(y0, y1 + 1):
                y = F(F(F(j) + F(0.5)) / F(k))
                row = min(th - 1, int(F(F(F(F(j) + F(0.5)) * F(th)) / F(mh))))
                for i in range(x0, x1 + 1):
                    x = F(F(F(i) + F(0.5)) / F(k))
                    w0 = F(F(F(y - p1["y"]) * F(p2["x"] - p1["x"])) - F(F(x - p1["x"]) * F(p2["y"] - p1["y"])))
                    w1 = F(F(F(y - p2["y"]) * F(p0["x"] - p2["x"])) - F(F(x - p2["x"]) * F(p0["y"] - p2["y"])))
                    w2 = F(F(F(y - p0["y"]) * F(p1["x"] - p0["x"])) - F(F(x - p0["x"]) * F(p1["y"] - p0["y"])))
                    if w0 < 0 or w1 < 0 or w2 < 0:
                        continue
                    if (w0 == 0 and not inc[0]) or (w1 == 0 and not inc[1]) or (w2 == 0 and not inc[2]):
                        continue
                    depth = int(F(F(F(F(F(p1["d"]) * w1) + F(F(p0["d"]) * w0)) + F(F(p2["d"]) * w2)) / abs(a)))
                    col = min(tw - 1, int(F(F(F(F(i) + F(0.5)) * F(tw)) / F(mw))))
                    if depth < int(tp[row, col]):
                        continue
                    mask[j, i] = min(255, max(0, mask[j, i] + 32 * sign)) & 0xF8
    return mask


SOFT_WEIGHTS = [64, 51, 26, 9]


def soft_value(mask, tp, x, y, k):
    c = tp[y, x]
    if not c > 0:
        return int(mask[y, x])
    step = max(1, (2 * k) // 3)
    total = weight = 0
    h, w = mask.shape
    for j in range(-3, 4):
        for i in range(-3, 4):
            xx, yy = x + i * step, y + j * step
            if not (0 <= xx < w and 0 <= yy < h):
                continue
            t = tp[yy, xx]
            if not (t > 0 and abs(F(t - c)) <= F(F(c * F(0.125)) + F(1))):
                continue
            wt = SOFT_WEIGHTS[abs(i)] * SOFT_WEIGHTS[abs(j)]
            total += wt * int(mask[yy, xx])
            weight += wt
    return (total + weight // 2) // weight


def composite_pass(s, fr, tg, mirror_pass):
    view = fr.mirror_view if mirror_pass else fr.view
    casters = [c for c in s.casters if (c["mirror"] != 0) == mirror_pass]
    if casters and view is None:
        raise RuntimeError("mirror pass modifier without njMirror matrix")
    k, soft = fr.mask_scale, fr.soft
    mw, mh = 640 * k, 480 * k
    ih, iw = tg.color.shape
    reach = F(F(max(1, (2 * k) // 3) * 3) / F(k)) if soft else F(0)
    for caster in casters:
        projected = shadow_project(caster, view, fr.shadow_hs, fr.shadow_vs)
        if projected is None:
            continue
        faces, box, depth = projected
        fog = int(clampf(fog_sample(s, depth), F(0), F(255)))
        rect = [window_x(box[0]), window_y(box[1]), window_x(box[2]), window_y(box[3])]
        mask = shadow_mask(faces, fr.transport, tg.transported, k)
        for v in range(ih):
            my = min(mh - 1, int(F(F(F(F(v) + F(0.5)) * F(mh)) / F(ih))))
            wy = F(F(F(my) + F(0.5)) / F(k))
            if wy < F(rect[1] - reach) or wy >= F(rect[3] + reach):
                continue
            for u in range(iw):
                mx = min(mw - 1, int(F(F(F(F(u) + F(0.5)) * F(mw)) / F(iw))))
                wx = F(F(F(mx) + F(0.5)) / F(k))
                if wx < F(rect[0] - reach) or wx >= F(rect[2] + reach):
                    continue
                value = soft_value(mask, tg.transported, mx, my, k) if soft else int(mask[my, mx])
                if value == 0:
                    continue
                reduction = (value * ((fog * 3) // 16)) // 128
                c = int(tg.color[v, u])
                out = c & 0xFF000000
                for sh in (0, 8, 16):
                    out |= max(0, ((c >> sh) & 0xFF) - reduction) << sh
                tg.color[v, u] = out


def shadow_order(setups):
    """The opaque setups without after_shadow first; the first split, and
    the second (the first mirror_class3 setup of the opaque group)."""
    n = sum(1 for x in setups if x["blend"] == 0 or x["general_water"])
    opaque, rest = setups[:n], setups[n:]
    before = [x for x in opaque if not x["after_shadow"]]
    opaque = before + [x for x in opaque if x["after_shadow"]]
    second = next((i for i, x in enumerate(opaque) if x["m3"]), len(opaque))
    return opaque + rest, len(before), second


class Targets:
    pass


def render(s, ss, nearest, fine_shadows=False):
    fr = Frame()
    fr.iw, fr.ih = ss * s.width, ss * s.height
    fr.filter = not nearest
    fr.hide = [0] * 16
    if s.camera is not None:
        c = s.camera
        fr.view = camera_view(c)
        fov = int(c.get("fov", 0))
        half = fov // 2 if fov >= 0 else -((-fov) // 2)
        t = F(_LIBM.tanf(float(F(F(half) * F(9.58738019e-5)))))
        f = F(F(F(s.width) * F(0.5)) / t)
        sx = F(F(s.aspect * F(1.174)) * f)
        sy = F(F(F(F(s.height) / F(480)) * f) / F(F(s.width) / F(640)))
        fr.gsx = F(F(sx * F(640)) / F(s.width))
        fr.gsy = F(F(sy * F(480)) / F(s.height))
        for k in range(16):
            fr.hide[k] = num(c.get("mask%d" % k, "0"))
        near, far = F(float(c.get("near", 0))), F(float(c.get("far", 0)))
        fr.cs, fr.cx, fr.cy = fr.gsy, F(F(float(c.get("clip_x", 0))) / s.aspect), F(float(c.get("clip_y", 0)))
    else:
        v = s.view if s.view is not None else unit() + [F(1), F(1), F(1), F(0), F(320), F(240)]
        fr.view = v[:16]
        sx, sy, near, far = v[16], v[17], v[18], v[19]
        fr.cx, fr.cy, fr.cs = v[20], v[21], F(0)
        fr.gsx = fr.gsy = F(0)
    fr.screen_tests = fr.gsx > 0 and fr.gsy > 0
    fr.near = max(near, F(0.001))
    fr.far = far
    fr.sn = max(fr.near, F(1))
    fr.sf = min(far, F(65535)) if fr.near < far else F(65535)
    fr.mirror_view = matmul(s.mirror, fr.view) if s.mirror is not None else None
    fr.hw, fr.hh = F(F(fr.iw) * F(0.5)), F(F(fr.ih) * F(0.5))
    fr.kx, fr.ky = F(F(ss) * sx), F(F(ss) * sy)
    fr.transport = depth_transport(fr.near, fr.far) if s.casters else None
    setups = make_setups(s, fr)
    tg = Targets()
    tg.color = np.full((fr.ih, fr.iw), s.clear, dtype=np.uint64)
    tg.depth = np.zeros((fr.ih, fr.iw), dtype=np.float32)
    tg.transported = np.zeros((fr.ih, fr.iw), dtype=np.float32) if s.casters else None
    tg.fog_color = s.fog_color | 0xFF000000
    if s.casters:
        fr.mask_scale = ss if fine_shadows and ss >= 2 else 1
        fr.soft = fr.mask_scale > 1 and s.width == 640 and s.height == 480
        fr.shadow_hs = F(F(sx * F(640)) / F(s.width))
        fr.shadow_vs = F(F(sy * F(480)) / F(s.height))
        setups, first, second = shadow_order(setups)
        for st in setups[:first]:
            raster(st, tg)
        composite_pass(s, fr, tg, False)
        for st in setups[first:second]:
            raster(st, tg)
        composite_pass(s, fr, tg, True)
        setups = setups[second:]
    for st in setups:
        raster(st, tg)
    if ss > 1:
        n = ss * ss
        blocks = tg.color.astype(np.int64).reshape(s.height, ss, s.width, ss)
        color = np.full((s.height, s.width), 0xFF000000, dtype=np.int64)
        for sh in (0, 8, 16):
            color |= ((((blocks >> sh) & 0xFF).sum(axis=(1, 3)) + n // 2) // n) << sh
        color = color.astype(np.uint64)
        depth = np.maximum(F(0), tg.depth.reshape(s.height, ss, s.width, ss).max(axis=(1, 3))).astype(np.float32)
    else:
        color, depth = tg.color, tg.depth
    draw_lines(s, fr, color, depth, sx, sy)
    return color.astype(np.uint32), depth


def draw_lines(s, fr, color, depth, sx, sy):
    w, h = F(s.width), F(s.height)

    def limit(start, delta, low, high, rng):
        if abs(delta) < F(1e-8):
            return start >= low and start <= high
        a, b = F(F(low - start) / delta), F(F(high - start) / delta)
        if a > b:
            a, b = b, a
        rng[0], rng[1] = max(rng[0], a), min(rng[1], b)
        return rng[0] <= rng[1]

    for line in s.lines:
        m = fr.mirror_view if line["mirror"] else fr.view
        if m is None:
            raise RuntimeError("mirror pass line without njMirror matrix")
        p = line["p"]
        a = calc_point(m, p[0], p[1], p[2])
        b = calc_point(m, p[3], p[4], p[5])
        tr = [F(0), F(1)]
        dz = F(b[2] - a[2])
        far = fr.far if fr.near < fr.far else F(np.inf)
        if not limit(a[2], dz, fr.near, far, tr):
            continue
        t0, t1 = tr
        P = [lerp(a[k], b[k], t0) for k in range(3)]
        Q = [lerp(a[k], b[k], t1) for k in range(3)]
        px, py = F(F(w * F(0.5)) + F(F(sx * P[0]) / P[2])), F(F(h * F(0.5)) + F(F(sy * P[1]) / P[2]))
        qx, qy = F(F(w * F(0.5)) + F(F(sx * Q[0]) / Q[2])), F(F(h * F(0.5)) + F(F(sy * Q[1]) / Q[2]))
        dx, dy = F(qx - px), F(qy - py)
        sr = [F(0), F(1)]
        if not limit(px, dx, F(0), F(w - F(1)), sr) or not limit(py, dy, F(0), F(h - F(1)), sr):
            continue
        rng = F(sr[1] - sr[0])
        steps = int(min(max(math.ceil(float(rng) * float(max(abs(dx), abs(dy)))), 1), 1 << 20))
        iz0, iz1 = F(F(1) / P[2]), F(F(1) / Q[2])
        for i in range(steps + 1):
            sv = F(sr[0] + F(F(rng * F(i)) / F(steps)))
            # The step's pixel: its position in double precision, lifted by
            # 1/4096 so that a step on a pixel edge takes the pixel after it.
            sd = float(sr[0]) + float(rng) * i / steps
            x = math.floor(float(px) + float(dx) * sd + 1.0 / 4096)
            y = math.floor(float(py) + float(dy) * sd + 1.0 / 4096)
            if not (x >= 0 and x < w and y >= 0 and y < h):
                continue
            xi, yi = int(x), int(y)
            iz = F(iz0 + F(sv * F(iz1 - iz0)))
            if not iz >= depth[yi, xi]:
                continue
            lt = F(t0 + F(F(t1 - t0) * sv))
            c = 0
            for sh in (0, 8, 16, 24):
                ca, cb = F((line["c0"] >> sh) & 0xFF), F((line["c1"] >> sh) & 0xFF)
                c |= byte(F(ca + F(F(cb - ca) * lt))) << sh
            alpha = min(F(1), F(F(c >> 24) / F(255)))
            color[yi, xi] = blend_gs(line["gs_alpha"], c, int(color[yi, xi]), alpha)


def main():
    args = sys.argv[1:]
    ss, nearest = 1, False
    if "--ss" in args:
        i = args.index("--ss")
        ss = int(args[i + 1])
        del args[i:i + 2]
    if "--nearest" in args:
        args.remove("--nearest")
        nearest = True
    fine = "--fine-shadows" in args
    if fine:
        args.remove("--fine-shadows")
    color, depth = render(parse(args[0]), ss, nearest, fine)
    np.savez(args[1], color=color, depth=depth)


if __name__ == "__main__":
    main()
