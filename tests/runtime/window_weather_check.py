#!/usr/bin/python3
"""orvek-runtime's window under Xvfb in the weather room RM_3030: snow falls
and rain streaks around the view, so two captures of the window a second
apart differ in many pixels, and each shows flakes (bright pixels) over
the dark night sky of the picture's top.

    window_weather_check.py <bin-directory>
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree  # noqa: E402

MAGICK = "/usr/bin"  # ImageMagick itself, whatever stands earlier on PATH


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def bright_pixels(png, region):
    """Pixels of the region whose grey level is above 40 % (the sky is near 6 %)."""
    out = run(os.path.join(MAGICK, "convert"), png, "-crop", region, "+repage", "-colorspace", "Gray",
              "-threshold", "40%", "-format", "%[fx:mean*w*h]", "info:").stdout
    return int(round(float(out)))


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(
            [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user"),
             "--in-game", "--windowed", "--room", "RM_3030.RDX", "--enemy-ai", "off", "--ss", "1", "--nearest"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        shots = [os.path.join(tmp, "a.png"), os.path.join(tmp, "b.png")]
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--name", "^ORVEK native"],
                                   capture_output=True, text=True, timeout=60)
            window = found.stdout.split()[0]
            time.sleep(2.0)
            run(os.path.join(MAGICK, "import"), "-window", window, shots[0])
            time.sleep(1.0)
            run(os.path.join(MAGICK, "import"), "-window", window, shots[1])
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err[-3000:])
        size = run(os.path.join(MAGICK, "identify"), "-format", "%wx%h", shots[0]).stdout
        assert size == "1280x960", size
        if os.environ.get("KEEP_SHOTS"):
            for shot in shots:
                run("/bin/cp", shot, os.path.join(os.environ["KEEP_SHOTS"], os.path.basename(shot)))
        # The flakes moved: many pixels differ by more than a few levels.
        diff = subprocess.run([os.path.join(MAGICK, "compare"), "-metric", "AE", "-fuzz", "8%", shots[0], shots[1],
                               "null:"], capture_output=True, text=True)
        differing = int(float(diff.stderr.split()[0]))
        assert differing > 2000, differing
        # Flakes over the night sky (the top sixth of the picture) in both.
        for shot in shots:
            flakes = bright_pixels(shot, "1280x160+0+0")
            assert flakes > 500, (shot, flakes)
    print(f"window weather: ok ({differing} pixels moved)")


if __name__ == "__main__":
    main()
