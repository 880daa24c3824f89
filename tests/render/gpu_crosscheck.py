#!/usr/bin/python3
"""Draws the raster's cross-check scenes, and scenes of the GPU batching
limits, with raster-run on a GPU backend and in software (each in one
process: the backend's context and programs are made once), and asks for the
same colour and depth bits wherever textures are point-sampled; scenes that
filter (sampled by the GPU's own filter, by design not the software
footprint) must keep a PSNR of at least 30 dB. Every exact scene is also
held against the numpy reference. Exits 77 (skipped) when the backend
cannot be made, naming why.

    gpu_crosscheck.py <raster-run> <renderer> [<description ending>]"""

import math
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import raster_crosscheck as rc  # noqa: E402
import raster_ref  # noqa: E402

SKIPPED = 77
# Scales beyond 1 where they matter: the resolve, coverage at sub-pixel
# edges, the setup texture's second row.
SCALES = {"fan_additive": (1, 2, 3), "three_hundred_tiny": (1, 2, 3), "blend2_alpha44": (1, 2),
          "tex_4x4_clamp0_filter1": (1, 2), "gouraud_corner_alpha": (1, 2), "depth_modes": (1, 2),
          "overlapping_blends": (1, 2), "empty_frame": (1, 2)}


def batching_scenes():
    out = {}
    lit = {"lit": 1}
    # 300 tiny additive triangles, none overlapping: more than 64 per draw
    # and two rows of the setup texture.
    many = [rc.view(20, 20), "clear 0xff000000"]
    for k in range(300):
        x, y = 1 + (k % 30) * 2, 1 + (k // 30) * 4
        many.append(rc.tri(rc.screen_vertex(x, y, 2.0), rc.screen_vertex(x + 1.8, y, 2.0),
                           rc.screen_vertex(x, y + 3.5, 2.0), color="0xff%06x" % ((k * 0x10307) & 0xFFFFFF),
                           blend_mode=1, **lit))
    out["three_hundred_tiny"] = many
    # Overlapping blended triangles of one colour: one draw on an ordered
    # device, split where they overlap here; the same picture either way.
    stack = [rc.view(20, 20), "clear 0xff204060"]
    for k in range(12):
        stack += rc.quad(4 + 3 * k, 4 + 2 * k, 30 + 3 * k, 26 + 2 * k, 3.0 - 0.1 * k, color="0x70c08040",
                         blend_mode=2, **lit)
    out["overlapping_blends"] = stack
    # Boxes touching only at an edge share a draw.
    touching = [rc.view(20, 20), "clear 0xff000000"]
    for k in range(8):
        touching += rc.quad(8 * k, 0, 8 * k + 8, 48, 2.0, color="0xff%02x4020" % (30 * k), **lit)
    out["touching_boxes"] = touching
    # An empty frame: background only.
    out["empty_frame"] = [rc.view(20, 20), "clear 0xff336699"]
    return out


def psnr(a, b):
    diff = np.stack([((a >> s) & 255).astype(np.float64) - ((b >> s) & 255) for s in (0, 8, 16)])
    mse = float(np.mean(diff * diff))
    return math.inf if mse == 0 else 10 * math.log10(255.0 * 255.0 / mse)


def draw_all(raster_run, jobs, renderer):
    """Draws every (text, bmp, depth, ss) of jobs with one raster-run on one
    backend; its standard output."""
    listing = os.path.join(os.path.dirname(jobs[0][1]), renderer + ".list")
    with open(listing, "w") as f:
        for text, bmp, depth, ss in jobs:
            f.write("%s %s %s %d\n" % (text, bmp, depth, ss))
    r = subprocess.run([raster_run, "--batch", listing, "--nearest", "--renderer", renderer],
                       capture_output=True, text=True)
    if r.returncode != 0:
        if "no GPU raster" in r.stderr:
            print("skipped: " + r.stderr.strip())
            sys.exit(SKIPPED)
        raise SystemExit("raster-run %s failed: %s" % (renderer, r.stderr))
    return r.stdout


def main():
    raster_run, renderer = sys.argv[1], sys.argv[2]
    ending = sys.argv[3] if len(sys.argv) > 3 else None
    reference_scenes = rc.scenes()
    scenes = dict(reference_scenes)
    scenes.update(batching_scenes())
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        cases = []
        for name, lines in scenes.items():
            text = os.path.join(tmp, name + ".txt")
            with open(text, "w") as f:
                if not lines[0].startswith("size"):
                    f.write("size 64 48\n")
                f.write("\n".join(lines) + "\n")
            for ss in SCALES.get(name, (1,)):
                cases.append((name, text, ss, any("filter_mode=2" in line for line in lines)))
        outputs = {}
        for backend in ("software", renderer):
            jobs = [(text, os.path.join(tmp, "%s_%d_%s.bmp" % (name, ss, backend)),
                     os.path.join(tmp, "%s_%d_%s.depth" % (name, ss, backend)), ss) for name, text, ss, _ in cases]
            out = draw_all(raster_run, jobs, backend)
            if backend != "software" and ending and not out.strip().endswith(ending):
                raise SystemExit("backend %r does not end in %r" % (out.strip(), ending))
            outputs[backend] = [(rc.read_bmp(bmp), np.fromfile(depth, dtype=np.float32)) for _, bmp, depth, _ in jobs]
        for k, (name, text, ss, filtered) in enumerate(cases):
            (soft, soft_depth), (gpu, gpu_depth) = outputs["software"][k], outputs[renderer][k]
            checked += 1
            if filtered:
                p = psnr(soft, gpu)
                if p < 30.0:
                    failures.append("%s ss %d: PSNR %.1f dB" % (name, ss, p))
                continue
            bad = np.argwhere(soft != gpu)
            bad_depth = np.flatnonzero(soft_depth.view(np.uint32) != gpu_depth.view(np.uint32))
            if len(bad) or len(bad_depth):
                y, x = bad[0] if len(bad) else divmod(int(bad_depth[0]), soft.shape[1])
                failures.append("%s ss %d: %d colour, %d depth pixels differ; first (%d, %d): %06x vs %06x"
                                % (name, ss, len(bad), len(bad_depth), x, y, gpu[y, x], soft[y, x]))
                continue
            if name in reference_scenes and ss == 1:
                color, _ = raster_ref.render(raster_ref.parse(text), ss, True)
                if np.any((color & 0xFFFFFF) != gpu):
                    failures.append("%s ss %d: differs from the numpy reference" % (name, ss))
    for f in failures:
        print(f)
    print("%d scenes on %s against software, %d failed" % (checked, renderer, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
