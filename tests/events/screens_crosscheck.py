#!/usr/bin/python3
"""The swing program and the map's placed points against numpy.

Swing: 41 steps of 384 angle units whose value is -trunc(sin(phase) * 80 *
182.04445) in float32 with a quarter-wave sine table of our own, the last
-14536; then one step that sets cb_flg 0x40000 and one that clears 0x10000 of
bank 14, returns the value to 0 and ends the program.

Map: screens-probe converts random fills, lines and sprites (some nearer than
the near depth 2) in the normal and the wide projection. Every vertex must lie
at the item's depth (at least 2, sprites at least 1 first) and, projected back
with the raster's parameters (horizontal scale aspect * 1.174 * 500, vertical
500, centre (320, 240)), land on the item's screen point within 1e-3 pixels:
the four corners of a fill, the ends of a line, the sprite's corners from its
row of the sprite table. Sprite texture coordinates follow the table's formula
for a 64 x 32 texture, and the count of vertices moved to depth 2 is checked.
"""
import json
import pathlib
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from console_math import sin16  # noqa: E402  (the shared sine table)

F = np.float32

SPRITES = [(40, 56, 20, 26, 0, 0, 80, 112), (32, 16, 16, 8, 192, 0, 256, 32), (32, 16, 15, 8, 256, 32, 192, 0),
           (16, 32, 8, 15, 160, 0, 192, 64), (16, 32, 8, 16, 192, 64, 160, 0), (24, 24, 12, 12, 208, 80, 256, 128),
           (24, 24, 12, 12, 208, 128, 256, 176), (24, 24, 12, 12, 208, 32, 256, 80), (88, 32, 41, 16, 0, 128, 176, 192),
           (88, 16, 0, 8, 0, 192, 176, 224), (40, 16, 0, 8, 96, 64, 176, 96), (40, 16, 0, 8, 96, 96, 176, 128),
           (104, 16, 0, 8, 0, 224, 208, 256), (16, 16, 7, 7, 224, 224, 256, 256), (24, 16, 0, 16, 96, 0, 144, 32),
           (24, 16, 0, 16, 96, 0, 144, 32), (24, 16, 24, 0, 96, 32, 144, 64), (128, 128, 0, 0, 0, 0, 256, 256)]


def lines(probe, *args):
    out = subprocess.run([probe, *args], check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def check_swing(probe):
    steps = lines(probe, "swing")
    expected = [-int(np.trunc(F(F(sin16(384 * k)) * F(80)) * F(182.04445))) for k in range(1, 42)]
    assert [s["value"] for s in steps[:41]] == expected, "swing values"
    assert expected[-1] == -14536 and steps[40]["phase"] == 15744 and steps[40]["mode"] == 2
    assert all(s["cb"] == 0 for s in steps[:41])
    assert steps[41]["cb"] == 0x40000 and steps[41]["b14"] == 0x10000 and steps[41]["mode"] == 3
    assert steps[42]["b14"] == 0 and steps[42]["value"] == 0 and steps[42]["type"] == 0


def segment_distance(a, b, x, y):
    e = b - a
    t = np.clip(((x - a[0]) * e[0] + (y - a[1]) * e[1]) / max(float(e @ e), 1e-12), 0, 1)
    return float(np.hypot(x - (a[0] + t * e[0]), y - (a[1] + t * e[1])))


def check_map(probe, wide):
    records = lines(probe, "map", "1" if wide else "0", "17" if wide else "5")
    summary = records.pop()
    scale_x = float(F(F(0.75 if wide else 1.0) * F(1.174)) * F(500))
    assert abs(summary["scale"] - scale_x) < 1e-3
    worst = 0.0
    for item in records:
        depth = -F(item["depth"])
        points = np.array(item["points"], dtype=np.float64).reshape(4, 2)
        verts = item["vertices"]
        if item["kind"] == 0:
            corners = [points[i] for i in (0, 1, 2, 0, 2, 3)]
            placed = [verts[2 * i] for i in range(6)]
        elif item["kind"] == 1:
            # A line's strip of pixels: its corners lie within two pixels of
            # the line (half a pixel across, up to a pixel beyond its ends
            # along the major axis, a slope of at most 1 across it there).
            corners = None
            placed = [verts[2 * i] for i in range(6)]
        else:
            w, h, ax, ay, u0, v0, u1, v1 = SPRITES[item["sprite"]]
            x, y = points[0][0] - ax, points[0][1] - ay
            quad = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
            corners = [np.array(quad[i]) for i in (0, 1, 2, 0, 2, 3)]
            placed = [verts[2 * i] for i in range(6)]
            uvs = [verts[2 * i + 1] for i in range(6)]
            texture_u = [u0 / 256 + 0.5 / 64, u1 / 256 + 0.5 / 64]
            texture_v = [(v0 * 64 / 256 + 0.5) / 32, (v1 * 64 / 256 + 0.5) / 32]
            for (u, v), k in zip(uvs, (0, 1, 2, 0, 2, 3)):
                assert abs(u - texture_u[k in (1, 2)]) < 1e-6 and abs(v - texture_v[k in (2, 3)]) < 1e-6, item
            depth = max(depth, F(1)) if depth == depth else depth
        near = not depth >= 2
        z = 2.0 if near else float(depth)
        for k, (vx, vy, vz) in enumerate(placed):
            assert abs(vz - z) < 1e-6 * max(1.0, z), (item, vz, z)
            sx = vx / vz * scale_x + 320.0
            sy = vy / vz * 500.0 + 240.0
            if corners is None:
                assert segment_distance(points[0], points[1], sx, sy) < 2.0, (item, sx, sy)
                continue
            point = corners[k]
            error = max(abs(sx - point[0]), abs(sy - point[1]))
            worst = max(worst, error)
            assert error < 1e-3, (item, sx, sy, point)
    # A fill or sprite counts four corners, a line two.
    counted = sum((2 if r["kind"] == 1 else 4) for r in records if not -F(r["depth"]) >= 2)
    assert summary["below"] == counted, (summary["below"], counted)
    print(f"map wide={wide}: {len(records)} items, worst {worst:.2e} px, {summary['below']} vertices moved")


def main():
    probe = sys.argv[1]
    check_swing(probe)
    check_map(probe, False)
    check_map(probe, True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
