#!/usr/bin/python3
"""Whole frames through the presentation stage (present-run, on the scripted
presentation binding whose dispatches run on the processor kernels) against
present_model.py: letterboxed nearest, sharpened, FSR 1 and both CRT looks,
in 4:3 and widescreen windows, and a window smaller than one group.

usage: present_frame_check.py <present-run> [<folder for the pictures>]
"""
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import present_model as model  # noqa: E402

SHARPNESS = ["off", "light", "medium", "strong"]
POST = ["off", "crt-light", "crt-full"]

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


def rgba(path):
    return np.asarray(Image.open(path).convert("RGBA")).astype(np.int64)


def main():
    program = sys.argv[1]
    pictures = sys.argv[2] if len(sys.argv) > 2 else None
    folder = tempfile.mkdtemp(prefix="present-frames-")
    failures = 0
    for name, upscaler, sharpness, post, wide, w, h, allowed in CASES:
        out = os.path.join(folder, name.replace(" ", "_"))
        settings = "upscaler=%s,sharpness=%s,post_process=%s,widescreen=%s" % (
            "fsr1" if upscaler == 5 else "off", SHARPNESS[sharpness], POST[post], "on" if wide else "off")
        run = subprocess.run([program, "1", "%dx%d" % (w, h), settings, out], capture_output=True, text=True)
        if run.returncode != 0:
            print("FAIL %s: %s%s" % (name, run.stdout, run.stderr))
            failures += 1
            continue
        picture = rgba(os.path.join(out, "frame.png")) / 255.0
        got = rgba(os.path.join(out, "present_0.png"))
        want = np.round(model.frame(picture, w, h, upscaler, sharpness, post, wide) * 255).astype(np.int64)
        diff = int(np.max(np.abs(got - want)))
        description = run.stdout.splitlines()[0].removeprefix("Description: ") if run.stdout else ""
        status = "ok" if diff <= allowed else "FAIL"
        print("%s %s (%s): off by %d/255 (allowed %d)" % (status, name, description, diff, allowed))
        if diff > allowed:
            failures += 1
        if pictures:
            os.makedirs(pictures, exist_ok=True)
            shutil.copy(os.path.join(out, "present_0.png"), os.path.join(pictures, name.replace(" ", "_") + ".png"))
    shutil.rmtree(folder, ignore_errors=True)
    print("%d frames, %d failures" % (len(CASES), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
