#!/usr/bin/python3
"""orvek-runtime's window under Xvfb shows the frame it composes: with
--no-player and --enemy-ai off the start room's frame does not change, so the
window's client area captured by ImageMagick's import equals the run's
--screenshot doubled with point sampling (compare -metric AE counts no
differing pixel).

    window_frame_check.py <bin-directory>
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


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        shot = os.path.join(tmp, "shot.bmp")
        window_png = os.path.join(tmp, "window.png")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(
            [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user"),
             "--in-game", "--windowed", "--renderer", "software", "--no-player", "--enemy-ai", "off", "--screenshot", shot],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--name", "^ORVEK native"],
                                   capture_output=True, text=True, timeout=60)
            window = found.stdout.split()[0]
            time.sleep(1.5)
            run(os.path.join(MAGICK, "import"), "-window", window, window_png)
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err)
        scaled = os.path.join(tmp, "scaled.png")
        run(os.path.join(MAGICK, "convert"), shot, "-filter", "point", "-resize", "200%", scaled)
        size = run(os.path.join(MAGICK, "identify"), "-format", "%wx%h", window_png).stdout
        assert size == "1280x960", size
        diff = subprocess.run([os.path.join(MAGICK, "compare"), "-metric", "AE", window_png, scaled, "null:"],
                              capture_output=True, text=True)
        assert diff.stderr.strip() == "0", diff.stderr
    print("window frame: ok")


if __name__ == "__main__":
    main()
