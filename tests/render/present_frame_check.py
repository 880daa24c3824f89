#!/usr/bin/python3
"""Whole frames through the presentation stage on the fake presentation
device (its dispatches run by the processor kernels) against
present_model.py: letterboxed nearest, bilinear with sharpening, FSR 1 and
both CRT looks, in 4:3 and widescreen windows.

usage: present_frame_check.py <present-frame-run> [<folder for PNG pictures>]
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import present_model as model  # noqa: E402
from present_shader_check import test_picture  # noqa: E402

# (name, upscaler, sharpness, post_process, widescreen, width, height, allowed difference in 1/255)
CASES = [
    ("nearest", 0, 0, 0, 0, 1920, 1080, 0),
    ("nearest widescreen", 0, 0, 0, 1, 1920, 1080, 0),
    ("sharpened", 0, 3, 0, 0, 1000, 700, 1),
    ("FSR 1", 5, 0, 0, 0, 1440, 1080, 1),
    ("CRT light", 0, 1, 1, 0, 1280, 960, 1),
    ("CRT full", 0, 0, 2, 0, 1920, 1080, 1),
    ("FSR 1 CRT full", 5, 2, 2, 1, 1280, 720, 1),
    ("tiny window", 0, 0, 0, 0, 5, 3, 0),
]


def main():
    program = sys.argv[1]
    pictures = sys.argv[2] if len(sys.argv) > 2 else None
    folder = tempfile.mkdtemp(prefix="present-frames-")
    picture = test_picture()
    colour_path = os.path.join(folder, "colour.raw")
    words = (np.round(picture[..., 3] * 255).astype(np.uint32) << 24) | \
            (np.round(picture[..., 0] * 255).astype(np.uint32) << 16) | \
            (np.round(picture[..., 1] * 255).astype(np.uint32) << 8) | np.round(picture[..., 2] * 255).astype(np.uint32)
    words.astype("<u4").tofile(colour_path)
    failures = 0
    for name, upscaler, sharpness, post, wide, w, h, allowed in CASES:
        out = os.path.join(folder, name.replace(" ", "_") + ".raw")
        run = subprocess.run([program, str(upscaler), str(sharpness), str(post), str(wide), "%dx%d" % (w, h),
                              colour_path, out], capture_output=True, text=True)
        if run.returncode != 0:
            print("FAIL %s: %s%s" % (name, run.stdout, run.stderr))
            failures += 1
            continue
        got = np.fromfile(out, dtype="<u4").reshape(h, w)
        got = np.stack([(got >> 16) & 255, (got >> 8) & 255, got & 255, got >> 24], axis=-1).astype(np.int64)
        want = np.round(model.frame(picture, w, h, upscaler, sharpness, post, wide) * 255).astype(np.int64)
        diff = int(np.max(np.abs(got - want)))
        status = "ok" if diff <= allowed else "FAIL"
        print("%s %s (%s): off by %d/255 (allowed %d)" % (status, name, run.stdout.strip(), diff, allowed))
        if diff > allowed:
            failures += 1
        if pictures:
            from PIL import Image
            os.makedirs(pictures, exist_ok=True)
            Image.fromarray(got[..., :3].astype(np.uint8)).save(os.path.join(pictures, name.replace(" ", "_") + ".png"))
    print("%d frames, %d failures" % (len(CASES), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
