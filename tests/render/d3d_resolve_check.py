#!/usr/bin/python3
"""The Direct3D programs' cs_resolve on a Vulkan device (lavapipe): compiled
by glslang's HLSL front end, dispatched by d3d-resolve-run over random
render-size pictures at supersampling 1 to 4, and held against the resolve
of gpu_frame_model.py: colour equal, depth equal bit for bit. Exits 77
(skipped) without glslangValidator or a device.

    d3d_resolve_check.py <d3d-resolve-run> <d3d_programs.hlsl>"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gpu_frame_model as model  # noqa: E402
import spirv_tools  # noqa: E402
from spirv_tools import SKIPPED  # noqa: E402


class Targets:
    def __init__(self, color, depth):
        self.color = color.astype(np.uint64)
        self.depth = depth


def main():
    runner, source = sys.argv[1], sys.argv[2]
    spirv_tools.require("glslangValidator")
    rng = np.random.default_rng(90)
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        spv = os.path.join(tmp, "cs_resolve.spv")
        problem = spirv_tools.compile_d3d_entry(source, "cs_resolve", "comp", spv)
        if problem:
            sys.exit("cs_resolve: " + problem)
        # Sizes that are and are not multiples of the 16 x 16 groups.
        for w, h, s in [(5, 3, 1), (37, 19, 2), (16, 16, 3), (20, 17, 4), (2, 2, 2)]:
            color = rng.integers(0, 2 ** 32, size=(h * s, w * s), dtype=np.uint64).astype(np.uint32)
            depth = rng.random((h * s, w * s), dtype=np.float32) * np.float32(4)
            if (w, h, s) == (2, 2, 2):
                # One channel of 0, 0, 0, 255 in a block resolves to 64.
                color[:] = 0xFF000000
                color[0, 0] = 0xFF0000FF
            frame = {"width": w, "height": h, "scale": s}
            want_color, want_depth = model.resolve(frame, Targets(color, depth))
            path_in, path_out = os.path.join(tmp, "in"), os.path.join(tmp, "out")
            with open(path_in, "wb") as f:
                f.write(np.array([w, h, s], dtype="<u4").tobytes() + color.astype("<u4").tobytes() +
                        depth.astype("<f4").tobytes())
            r = subprocess.run([runner, spv, path_in, path_out], capture_output=True, text=True)
            if r.returncode == SKIPPED:
                print("skipped: " + r.stdout.strip())
                sys.exit(SKIPPED)
            if r.returncode != 0:
                failures.append("%dx%dx%d: %s" % (w, h, s, r.stderr.strip()))
                continue
            raw = np.fromfile(path_out, dtype="<u4")
            got_color = raw[:w * h].reshape(h, w)
            got_depth = raw[w * h:].reshape(h, w)
            bad_color = int(np.count_nonzero(got_color != want_color))
            bad_depth = int(np.count_nonzero(got_depth != want_depth.view(np.uint32)))
            if bad_color or bad_depth:
                failures.append("%dx%dx%d: %d colour and %d depth pixels differ" % (w, h, s, bad_color, bad_depth))
                continue
            if (w, h, s) == (2, 2, 2) and int(got_color[0, 0]) & 0xFF != 64:
                failures.append("the block of 0, 0, 0, 255 resolves to %d" % (int(got_color[0, 0]) & 0xFF))
            print("%dx%dx%d: equal" % (w, h, s))
    for f in failures:
        print(f)
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
