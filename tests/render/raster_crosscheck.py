#!/usr/bin/python3
"""Draws small scenes with raster-run and with the numpy reference
(raster_ref.py) and asks for the same colour and depth bits, pixel for pixel;
then draws one larger scene on 1, 2, 3, 8, 16 and 64 render threads and asks
for byte-identical pictures. Scenes with shadow volumes are held against the
reference's shadow pass at supersampling 1 and 2, with hard masks and with
fine, soft-edged ones, and their soft picture on 1 and 8 threads.

    raster_crosscheck.py <raster-run>"""

import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import raster_ref  # noqa: E402

IDENTITY = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"


def view(sx=1.0, sy=1.0, near=0.5, far=0.0, clip_x=32, clip_y=24):
    return "view %s %r %r %r %r %r %r" % (IDENTITY, sx, sy, near, far, clip_x, clip_y)


def vertex(x, y, z, u=0.0, v=0.0, n=(0.0, 0.0, -1.0), light=(1.0, 1.0, 1.0), a=1.0):
    return "%r %r %r %r %r %r %r %r %r %r %r %r" % (x, y, z, u, v, n[0], n[1], n[2], light[0], light[1], light[2], a)


def screen_vertex(sx, sy, z, sxs=20.0, size=(64, 48), **kw):
    """A corner at screen position (sx, sy) at camera depth z under view(sxs, sxs)."""
    x = (sx - size[0] / 2) * z / sxs
    y = (sy - size[1] / 2) * z / sxs
    return vertex(x, y, z, **kw)


def tri(a, b, c, **fields):
    return "tri %s %s %s %s" % (a, b, c, " ".join("%s=%s" % kv for kv in fields.items()))


def texture(w, h, texels, cu=0, cv=0):
    return "texture %d %d %d %d %s" % (w, h, cu, cv, " ".join("0x%08x" % t for t in texels))


def quad(x0, y0, x1, y1, z, uv=(0, 0, 1, 1), size=(64, 48), sxs=20.0, **fields):
    u0, v0, u1, v1 = uv
    a = screen_vertex(x0, y0, z, sxs, size, u=u0, v=v0)
    b = screen_vertex(x1, y0, z, sxs, size, u=u1, v=v0)
    c = screen_vertex(x1, y1, z, sxs, size, u=u1, v=v1)
    d = screen_vertex(x0, y1, z, sxs, size, u=u0, v=v1)
    return [tri(a, b, c, **fields), tri(a, c, d, **fields)]


def fog_line(enabled, density, colour, table):
    return "fog %d %r 0x%06x %s" % (enabled, density, colour, " ".join(repr(v) for v in table))


def ramp_table():
    return [min(255.0, 2.0 * k) for k in range(128)]


CHECKER = [0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF]
FOUR = [0xFF000000 | (r * 60) << 16 | (g * 60) << 8 | 0x40 for g in range(4) for r in range(4)]
CUTOUT = [0xFFFFFFFF if (i + i // 4) % 2 else 0x00000000 for i in range(16)]
HALF = [0x80FF8040 + (i << 4) for i in range(16)]


def scenes():
    lit = {"lit": 1}
    out = {}
    # Coverage: neighbours sharing edges and a fan round one pixel centre,
    # drawn additively so that a pixel drawn twice shows.
    fan = []
    cx, cy = 32.5, 24.5
    for k in range(6):
        a0, a1 = 2 * math.pi * k / 6, 2 * math.pi * (k + 1) / 6
        fan.append(tri(screen_vertex(cx, cy, 2.0), screen_vertex(cx + 20 * math.cos(a0), cy + 20 * math.sin(a0), 2.0),
                       screen_vertex(cx + 20 * math.cos(a1), cy + 20 * math.sin(a1), 2.0), color="0xff404040",
                       blend_mode=1, **lit))
    out["fan_additive"] = [view(20, 20), "clear 0xff000000"] + fan
    grid = []
    for j in range(3):
        for i in range(4):
            grid += quad(4 + 14 * i, 3 + 13 * j, 4 + 14 * (i + 1), 3 + 13 * (j + 1), 3.0, color="0xff303030",
                         blend_mode=1, **lit)
    out["shared_edges_additive"] = [view(20, 20), "clear 0xff000000"] + grid
    out["equal_depth_later_wins"] = [view(20, 20)] + quad(5, 5, 40, 30, 2.0, color="0xffff0000", **lit) + quad(
        20, 15, 60, 45, 2.0, color="0xff00ff00", **lit)
    # A triangle through the near plane, and one through the far plane.
    out["near_crossing"] = [view(20, 20, near=1.0),
                            tri(vertex(-2, -1, 0.25), vertex(2, -1, 3), vertex(0, 1.5, 3), color="0xffc08040", **lit)]
    out["far_crossing"] = [view(20, 20, near=0.5, far=6.0),
                           tri(vertex(-2, -1, 2), vertex(2, -1, 9), vertex(0, 1.5, 5), color="0xff40c080", **lit)]
    # Flat shading of unlit triangles facing several ways.
    flat = []
    for k, n in enumerate([(0, 0, -1), (0.267, 0.802, 0.535), (1, 0, 0), (0, 1, 0)]):
        x0 = 2 + 15 * k
        flat.append(tri(screen_vertex(x0, 5, 2 + k * 0.5), screen_vertex(x0 + 14, 8, 2.5), screen_vertex(x0 + 4, 40, 3),
                        color="0xffe0c0a0", lit=0))
    out["flat_shading"] = [view(20, 20)] + flat
    # Gouraud light and corner alphas.
    g = tri(screen_vertex(3, 3, 2, light=(1.0, 0.2, 0.0), a=1.0), screen_vertex(60, 8, 2, light=(0.0, 1.0, 0.5), a=0.2),
            screen_vertex(20, 45, 2, light=(0.5, 0.5, 1.0), a=0.6), color="0xff80ff40", gouraud=1, vertex_alpha=1,
            blend_mode=2, **lit)
    out["gouraud_corner_alpha"] = [view(20, 20), "clear 0xff204060", g]
    # Textures: point and filtered, wrap and clamp, odd sizes.
    for name, (w, h, texels) in {"3x2": (3, 2, CHECKER), "4x4": (4, 4, FOUR), "1x1": (1, 1, [0xFF8040C0])}.items():
        for clamp in (0, 1):
            for filt in (1, 0, 2):
                scene = [view(20, 20), texture(w, h, texels, clamp, clamp)]
                scene += quad(3, 3, 61, 45, 2.5, uv=(-0.7, -0.4, 2.3, 1.9), textured=1, texture=0,
                              filter_mode=filt, **lit)
                out["tex_%s_clamp%d_filter%d" % (name, clamp, filt)] = scene
    # A perspective floor: the footprint filter's levels and anisotropy.
    floor = [view(20, 20, near=0.5), texture(4, 4, FOUR)]
    floor.append(tri(vertex(-3, 1, 1), vertex(3, 1, 1, 6, 0), vertex(3, 1, 12, 6, 12), textured=1, **lit))
    floor.append(tri(vertex(-3, 1, 1), vertex(3, 1, 12, 6, 12), vertex(-3, 1, 12, 0, 12), textured=1, **lit))
    out["perspective_floor_filtered"] = floor
    # The same floor lit per corner and fogged, its halves modulated with
    # divisors 255 and 128: the texels, light and fog of four pixels at once.
    foggy = [view(20, 20, near=0.5), fog_line(1, 3.0, 0x3060a0, ramp_table()), texture(4, 4, FOUR)]
    foggy.append(tri(vertex(-3, 1, 1, light=(1.0, 0.3, 0.6)), vertex(3, 1, 1, 6, 0, light=(0.2, 0.9, 0.4)),
                     vertex(3, 1, 12, 6, 12, light=(0.7, 0.7, 1.2)), color="0xffe0c0a0", textured=1, gouraud=1,
                     **lit))
    foggy.append(tri(vertex(-3, 1, 1, light=(1.0, 0.3, 0.6)), vertex(3, 1, 12, 6, 12, light=(0.7, 0.7, 1.2)),
                     vertex(-3, 1, 12, 0, 12, light=(0.4, 1.0, 0.1)), color="0xffe0c0a0", textured=1, gouraud=1,
                     divisor=128, **lit))
    out["perspective_floor_lit_fogged"] = foggy
    # Cut-out and uniform-alpha textures, filtered, opaque and blended, punch.
    for name, texels in {"cutout": CUTOUT, "uniform": HALF}.items():
        for blend in (0, 2):
            for punch in (0, 1):
                scene = [view(20, 20), "clear 0xff102030", texture(4, 4, texels)]
                scene += quad(0, 24, 64, 48, 4.0, color="0xff808080", **lit)
                scene += quad(5, 2, 59, 46, 2.0, uv=(0.1, 0.05, 1.6, 1.3), textured=1, blend_mode=blend, punch=punch,
                              **lit)
                out["tex_%s_blend%d_punch%d" % (name, blend, punch)] = scene
    # Linear-only sampling across an alpha edge: coverages between 0 and 1.
    edge = [view(20, 20), "clear 0xff000000", texture(2, 1, [0xFFFFFFFF, 0x00000000], 1, 1)]
    edge += quad(0, 0, 64, 48, 3.0, color="0xff40ff80", **lit)
    edge += quad(2, 2, 62, 46, 2.0, uv=(0.0, 0.0, 1.0, 1.0), textured=1, filter_mode=2, **lit)
    out["coverage_ramp_opaque"] = edge
    # Every blend kind and ALPHA value over a pattern.
    for alpha in (0x44, 0x48, 0x42, 0x8000000064, 0x4000000029):
        for blend in (1, 2, 3):
            scene = [view(20, 20), "clear 0xff102030"]
            scene += quad(0, 0, 32, 48, 5.0, color="0xffc04020", **lit) + quad(32, 0, 64, 48, 5.0, color="0xff2040c0", **lit)
            scene += quad(8, 6, 56, 42, 2.0, color="0x90e0e0a0", blend_mode=blend, gs_alpha=hex(alpha), **lit)
            out["blend%d_alpha%x" % (blend, alpha)] = scene
    # Depth-only, depth without writes, general water, modulate divisors.
    misc = [view(20, 20), "clear 0xff000000"]
    misc += quad(0, 0, 40, 48, 2.0, depth_only=1, **lit)
    misc += quad(20, 0, 64, 30, 3.0, color="0xffff8000", **lit)
    misc += quad(10, 20, 50, 48, 2.5, color="0x60ffffff", blend_mode=2, general_water=1, **lit)
    misc += quad(30, 10, 60, 40, 1.5, color="0xff4080ff", depth_write=0, **lit)
    out["depth_modes"] = misc
    mod = [view(20, 20), texture(4, 4, FOUR)]
    for k, div in enumerate((255, 128, 0, 64)):
        mod += quad(16 * k, 0, 16 * k + 16, 48, 2.0, color="0xffffffff", textured=1, filter_mode=1, divisor=div, **lit)
    out["modulate_divisors"] = mod
    # Divisors that do not divide evenly, with products that pass 255 (limited).
    odd = [view(20, 20), texture(4, 4, FOUR)]
    for k, div in enumerate((1, 3, 7, 17, 100, 129, 200, 254)):
        odd += quad(8 * k, 0, 8 * k + 8, 48, 2.0, color="0xffc08040", textured=1, filter_mode=1 + k % 2, divisor=div,
                    **lit)
    out["modulate_odd_divisors"] = odd
    # Fog: per-vertex factors from the table at several depths, a fixed
    # factor, an own fog colour; one corner at depth equal to the density.
    for density in (3.0, 7.5):
        fog = [view(20, 20, near=0.5), fog_line(1, density, 0x3060a0, ramp_table())]
        fog.append(tri(vertex(-3, 1, density), vertex(3, 1, 1.0), vertex(0, -1.5, 40.0), color="0xffffe0c0", **lit))
        fog.append(tri(vertex(-3, -1, 2), vertex(-1, -1, 2.2), vertex(-2, 0, 2), color="0xffffffff", fog_fixed=1,
                       fog_value=100.0, **lit))
        fog.append(tri(vertex(1, -1, 2), vertex(3, -1, 2.2), vertex(2, 0, 2), color="0xffffffff", fog_color_set=1,
                       fog_color="0xff0000", **lit))
        fog.append(tri(vertex(-1, 0, 2), vertex(1, 0, 2.2), vertex(0, 1, 2), color="0xffffffff", fogged=0, **lit))
        out["fog_density_%s" % density] = fog
    # The hide mask's object words, normal culling, mirror-free views.
    cull = [view(20, 20)]
    cull += quad(0, 0, 32, 48, 2.0, color="0xff00ff00", normal_cull=1, **lit)
    cull.append(tri(screen_vertex(40, 5, 2, n=(0, 0, 1)), screen_vertex(60, 5, 2, n=(0, 0, 1)),
                    screen_vertex(50, 40, 2, n=(0, 0, 1)), color="0xffff0000", normal_cull=1, **lit))
    out["normal_cull"] = cull
    # Debug lines: through the near plane, off screen, graded colours.
    lines = [view(20, 20, near=1.0), "clear 0xff000000"] + quad(0, 0, 64, 48, 4.0, color="0xff404040", **lit)
    lines.append("line -3 -2 0.2 3 2 6 0xffff0000 0xff0000ff")
    lines.append("line -10 0 3 10 1 3 0x80ffffff 0xff00ff00 gs_alpha=0x44")
    lines.append("line 1 -1 2 1 -1 8 0xffffff00 0xffffff00")
    out["lines_near_and_screen"] = lines
    # Camera renders with the console's screen tests: a screen-cull triangle
    # reaching past the view sides, a frustum group wholly right of the view,
    # a window group and a guard-band drop.
    camera = "camera x=0 y=0 z=0 angle_x=0 angle_y=0 angle_z=0 distance=0 fov=12288 near=2 far=3000 clip_x=320 clip_y=240"
    gs = [camera]
    gs.append(tri(vertex(-900, -100, -600), vertex(900, -100, -600), vertex(0, 300, -600), color="0xffff8040",
                  screen_cull=1, **lit))
    gs.append(tri(vertex(-200, 200, -1.5), vertex(200, 200, -700), vertex(0, -200, -700), color="0xff4080ff",
                  screen_cull=1, **lit))
    gs.append(tri(vertex(2000, 0, -500), vertex(2600, 0, -500), vertex(2300, 200, -500), color="0xff00ff00",
                  screen_cull=1, cull_group=7, **lit))
    gs.append(tri(vertex(100, 0, -500), vertex(300, 0, -500), vertex(200, 200, -500), color="0xff00ff00",
                  cull_group=7, **lit))
    gs.append(tri(vertex(-300, -200, -500), vertex(-100, -200, -500), vertex(-200, -50, -500), color="0xffffff00",
                  gs_cull_group=3, gs_cull=1, **lit))
    gs.append(tri(vertex(-300, 100, -400), vertex(-100, 100, -400), vertex(-200, 250, -400), color="0xff00ffff",
                  gs_cull_group=4, **lit))
    out["camera_screen_tests"] = ["size 64 48"] + gs
    return out


# ---- shadow volumes ----------------------------------------------------------

UNIT = " ".join(["1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1"])


def facing(points, face, front):
    """The face's indices wound so that its projected signed area
    (x1 - x2)(y0 - y2) - (y1 - y2)(x0 - x2), on x/z and y/z, is positive for a
    front face and negative for a back face."""
    a, b, c = (points[i] for i in face)
    pa, pb, pc = [(q[0] / q[2], q[1] / q[2]) for q in (a, b, c)]
    s = (pb[0] - pc[0]) * (pa[1] - pc[1]) - (pb[1] - pc[1]) * (pa[0] - pc[0])
    return list(face) if (s > 0) == front else [face[0], face[2], face[1]]


def caster(points, faces, mirror=0):
    """A caster line: faces as (indices, front) pairs."""
    wound = [facing(points, f, front) for f, front in faces]
    return "caster %d %s %d %s %s %d" % (len(points), " ".join("%r %r %r" % p for p in points), len(wound),
                                        " ".join("%d %d %d" % tuple(f) for f in wound), UNIT, mirror)


def flat_quad(x0, y0, x1, y1, z, front=True):
    """Four points and the two faces of a rectangle at depth z."""
    points = [(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)]
    return points, [((0, 1, 2), front), ((0, 2, 3), front)]


def box(x0, y0, z0, x1, y1, z1):
    """A closed box, every face wound outward as seen from the eye at the
    origin: the faces nearer the eye are front faces."""
    p = [(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    quads = [((0, 1, 3, 2), True), ((4, 5, 7, 6), False)]  # near face, far face
    faces = []
    for (a, b, c, d), front in quads:
        faces += [((a, b, c), front), ((a, c, d), front)]
    # Sides: seen from outside when the eye is beyond their plane.
    for (a, b, c, d), outside in (((0, 2, 6, 4), x0 > 0), ((1, 3, 7, 5), x1 < 0), ((0, 1, 5, 4), y0 > 0),
                                  ((2, 3, 7, 6), y1 < 0)):
        faces += [((a, b, c), outside), ((a, c, d), outside)]
    return p, faces


def shadow_scenes():
    """name -> (lines, supersampling scales, fine shadows)."""
    lit = {"lit": 1}
    base = [view(20, 20, near=1.0, far=65.0), "clear 0xff000000"]
    receiver = quad(-2, -2, 66, 50, 32.0, color="0xffc0a080", **lit)
    out = {}
    front = flat_quad(-9.5, -7.0, 9.5, 7.0, 16.0)
    out["shadow_front_quad"] = (base + receiver + [caster(*front)], (1, 2), False)
    # Two overlapping front faces and a back face over both: 32 where all
    # three are, 64 under both fronts alone, 32 under one.
    pa, fa = flat_quad(-9.5, -7.0, 4.0, 7.0, 16.0)
    pb, fb = flat_quad(-4.0, -5.5, 9.5, 7.5, 16.0)
    pc, fc = flat_quad(-6.0, -3.0, 6.0, 3.0, 16.0, front=False)
    points = pa + pb + pc
    faces = fa + [((i + 4, j + 4, k + 4), f) for (i, j, k), f in fb] + [((i + 8, j + 8, k + 8), f) for (i, j, k), f in fc]
    out["shadow_two_fronts_one_back"] = (base + receiver + [caster(points, faces)], (1, 2), False)
    # A volume behind the receiver leaves it alone.
    out["shadow_behind_receiver"] = (base + receiver + [caster(*flat_quad(-9.5, -7.0, 9.5, 7.0, 48.0))], (1,), False)
    # A point nearer than z 1 drops the whole caster.
    near_points = front[0] + [(0.0, 0.0, 0.5)]
    out["shadow_point_too_near"] = (base + receiver + [caster(near_points, front[1] + [((0, 1, 4), True)])], (1,), False)
    # A box reaching GS x 2560 (x 41 at z 16) is not valid.
    out["shadow_box_at_2560"] = (base + receiver + [caster(*flat_quad(10.0, -7.0, 41.0, 7.0, 16.0))], (1,), False)
    # An opaque triangle drawn after the first composite stays undarkened.
    late = quad(26, 20, 38, 28, 24.0, color="0xff40c0e0", after_shadow=1, **lit)
    out["shadow_after_shadow"] = (base + receiver + late + [caster(*front)], (1,), False)
    # A closed box through the receiver: its far faces behind it fail the
    # depth test.
    out["shadow_closed_box"] = (base + receiver + [caster(*box(-6.5, -4.0, 12.0, 7.5, 6.0, 48.0))], (1, 2), False)
    # The full 640 x 480 picture with fine shadows: the masks at the
    # supersampling scale, their edges softened over the receiver.
    big = ["size 640 480", view(320, 320, near=1.0, far=65.0, clip_x=320, clip_y=240), "clear 0xff000000"]
    big += quad(280, 200, 360, 280, 32.0, size=(640, 480), sxs=320.0, color="0xffc0a080", **lit)
    big += [caster(*box(-1.5, -1.0, 12.0, 1.25, 1.5, 40.0))]
    out["shadow_soft_640"] = (big, (2,), True)
    out["shadow_hard_640"] = (big, (2,), False)
    return out


def check_shadow_scenes(raster_run, tmp, failures):
    checked = 0
    for name, (lines, scales, fine) in shadow_scenes().items():
        text = os.path.join(tmp, name + ".txt")
        with open(text, "w") as f:
            if not lines[0].startswith("size"):
                f.write("size 64 48\n")
            f.write("\n".join(lines) + "\n")
        for ss in scales:
            bmp = os.path.join(tmp, "%s_%d.bmp" % (name, ss))
            run([raster_run, text, bmp, "--ss", str(ss)] + (["--fine-shadows"] if fine else []))
            color, _ = raster_ref.render(raster_ref.parse(text), ss, False, fine)
            got = read_bmp(bmp)
            bad = np.argwhere(got != (color & 0xFFFFFF))
            checked += 1
            if len(bad):
                y, x = bad[0]
                failures.append("%s ss %d: %d pixels differ; first (%d, %d): %06x vs %06x"
                                % (name, ss, len(bad), x, y, got[y, x], color[y, x] & 0xFFFFFF))
            elif not fine and name not in ("shadow_behind_receiver", "shadow_point_too_near", "shadow_box_at_2560") \
                    and not (color & 0xFFFFFF != 0xC0A080).any():
                failures.append("%s ss %d: no shadow was drawn" % (name, ss))
        if fine:
            pictures = []
            for threads in (1, 8):
                bmp = os.path.join(tmp, "%s_threads_%d.bmp" % (name, threads))
                run([raster_run, text, bmp, "--ss", "2", "--fine-shadows", "--threads", str(threads)])
                pictures.append(open(bmp, "rb").read())
            if pictures[0] != pictures[1]:
                failures.append("%s: pictures differ between 1 and 8 threads" % name)
    return checked


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit("%s failed (%d): %s %s" % (cmd[0], r.returncode, r.stdout, r.stderr))


def read_bmp(path):
    data = open(path, "rb").read()
    w = int.from_bytes(data[18:22], "little")
    h = int.from_bytes(data[22:26], "little")
    stride = (w * 3 + 3) // 4 * 4
    rows = []
    for y in range(h):
        row = data[54 + (h - 1 - y) * stride:54 + (h - 1 - y) * stride + 3 * w]
        px = np.frombuffer(row, dtype=np.uint8).reshape(w, 3).astype(np.uint32)
        rows.append(px[:, 2] << 16 | px[:, 1] << 8 | px[:, 0])
    return np.array(rows, dtype=np.uint32)


def main():
    raster_run = sys.argv[1]
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, lines in scenes().items():
            for ss in ((1, 2) if name in ("fan_additive", "tex_4x4_clamp0_filter1", "blend2_alpha44", "near_crossing")
                       else (1,)):
                text = os.path.join(tmp, name + ".txt")
                with open(text, "w") as f:
                    if not lines[0].startswith("size"):
                        f.write("size 64 48\n")
                    f.write("\n".join(lines) + "\n")
                bmp = os.path.join(tmp, "%s_%d.bmp" % (name, ss))
                depth = os.path.join(tmp, "%s_%d.depth" % (name, ss))
                run([raster_run, text, bmp, "--ss", str(ss), "--depth", depth])
                color, ref_depth = raster_ref.render(raster_ref.parse(text), ss, False)
                got = read_bmp(bmp)
                got_depth = np.fromfile(depth, dtype=np.float32).reshape(ref_depth.shape)
                bad = np.argwhere(got != (color & 0xFFFFFF))
                bad_depth = np.argwhere(got_depth.view(np.uint32) != ref_depth.view(np.uint32))
                checked += 1
                if len(bad) or len(bad_depth):
                    y, x = (bad[0] if len(bad) else bad_depth[0])
                    failures.append("%s ss %d: %d colour, %d depth pixels differ; first (%d, %d): %06x vs %06x, %r vs %r"
                                    % (name, ss, len(bad), len(bad_depth), x, y, got[y, x], color[y, x] & 0xFFFFFF,
                                       got_depth[y, x], ref_depth[y, x]))
        checked += check_shadow_scenes(raster_run, tmp, failures)
        # The same picture on any number of render threads.
        text = os.path.join(tmp, "threads.txt")
        with open(text, "w") as f:
            f.write("size 200 150\n" + view(60, 60, clip_x=100, clip_y=75) + "\n" + texture(4, 4, FOUR) + "\n")
            for k in range(300):
                x, y = (k * 37) % 180, (k * 53) % 130
                z = 2.0 + (k % 7) * 0.3
                for t in quad(x, y, x + 25, y + 22, z, uv=(0, 0, 1.5, 1.2), size=(200, 150), sxs=60.0, textured=1,
                              color="0x%08x" % (0xC0000000 | (k * 2654435761) & 0xFFFFFF), blend_mode=k % 3,
                              lit=1):
                    f.write(t + "\n")
        pictures = []
        for threads in (1, 2, 3, 8, 16, 64):
            bmp = os.path.join(tmp, "threads_%d.bmp" % threads)
            run([raster_run, text, bmp, "--threads", str(threads), "--ss", "2"])
            pictures.append(open(bmp, "rb").read())
        if any(p != pictures[0] for p in pictures):
            failures.append("pictures differ between thread counts")
    for f in failures:
        print(f)
    print("%d scenes against the reference, %d failed" % (checked, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
