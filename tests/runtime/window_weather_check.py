#!/usr/bin/python3
"""orvek-runtime's window under Xvfb in the weather room RM_3030: snow falls
and rain streaks around the view, so two captures of the window a second
apart differ in many pixels, and each shows flakes (bright pixels) over
the dark night sky of the picture's top. The same room run with its effects
undrawn (a replay line clears the effects' bit 0x10 of the scene draw flags
on the first tick) is darker at the same moment: its sky holds no flakes
and the whole frame's mean grey level lies below the frame with them.

    window_weather_check.py <bin-directory>
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree  # noqa: E402

MAGICK = "/usr/bin"  # ImageMagick itself, whatever stands earlier on PATH
SKY_ROWS = 160       # the top sixth of the 960-row picture is night sky
FIRST_SHOT_S = 2.0   # after the window appears; the explosion comes at 3 s


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def grey(png):
    """The capture as grey levels 0..255 (ITU-R 601 weights), float64."""
    rgb = numpy.asarray(Image.open(png).convert("RGB"), dtype=numpy.float64)
    return rgb @ numpy.array([0.299, 0.587, 0.114])


def sky_flakes(png):
    """Pixels of the sky whose grey level is above 40 % (the sky is near 6 %)."""
    return int(numpy.count_nonzero(grey(png)[:SKY_ROWS] > 0.4 * 255))


def capture_room(bin_dir, tree, tmp, name, replay_lines, shots):
    """RM_3030 in a window with the replay lines; the window captured into
    the given files, the first FIRST_SHOT_S after it appears and each
    further one a second later."""
    replay = os.path.join(tmp, name + ".txt")
    with open(replay, "w") as f:
        f.write("".join(line + "\n" for line in replay_lines))
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen(
        [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user-" + name),
         "--in-game", "--windowed", "--renderer", "software", "--room", "RM_3030.RDX", "--enemy-ai", "off", "--ss", "1", "--nearest",
         "--replay", replay],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^ORVEK native"],
                               capture_output=True, text=True, timeout=60)
        window = found.stdout.split()[0]
        time.sleep(FIRST_SHOT_S)
        for k, shot in enumerate(shots):
            if k:
                time.sleep(1.0)
            run(os.path.join(MAGICK, "import"), "-window", window, shot)
    finally:
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=60)
    assert proc.returncode == 0, (proc.returncode, err[-3000:])
    assert "draw_flags needs" not in err, err[-3000:]
    for shot in shots:
        size = run(os.path.join(MAGICK, "identify"), "-format", "%wx%h", shot).stdout
        assert size == "1280x960", (shot, size)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        shots = [os.path.join(tmp, "a.png"), os.path.join(tmp, "b.png")]
        bare = os.path.join(tmp, "no-effects.png")
        capture_room(bin_dir, tree, tmp, "effects", ["1 tick"], shots)
        capture_room(bin_dir, tree, tmp, "no-effects", ["1 draw_flags 0x10 0"], [bare])
        if os.environ.get("KEEP_SHOTS"):
            for shot in shots + [bare]:
                run("/bin/cp", shot, os.path.join(os.environ["KEEP_SHOTS"], os.path.basename(shot)))
        # The flakes moved: many pixels differ by more than a few levels.
        diff = subprocess.run([os.path.join(MAGICK, "compare"), "-metric", "AE", "-fuzz", "8%", shots[0], shots[1],
                               "null:"], capture_output=True, text=True)
        differing = int(float(diff.stderr.split()[0]))
        assert differing > 2000, differing
        # Flakes over the night sky in both, none without the effects.
        for shot in shots:
            flakes = sky_flakes(shot)
            assert flakes > 500, (shot, flakes)
        bare_flakes = sky_flakes(bare)
        assert bare_flakes < 50, bare_flakes
        # The frame with its weather is brighter than the same moment without.
        lit, dark = grey(shots[0]).mean(), grey(bare).mean()
        assert lit > dark + 1.0, (lit, dark)
    print(f"window weather: ok ({differing} pixels moved; mean grey {lit:.1f} with effects, {dark:.1f} without)")


if __name__ == "__main__":
    main()
