#!/usr/bin/python3
"""orvek-runtime's debug menu in a window under Xvfb: F2 typed with xdotool
opens the overlay over the paused game, and the window's picture captured by
ImageMagick's import, taken every second pixel, passes the overlay judge
against the picture before F2 (with --no-player and --enemy-ai off the start
room's frame does not change); F2 again closes it and the picture is the
game's again.

    window_debug_check.py <bin-directory>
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
HERE = os.path.dirname(os.path.abspath(__file__))


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def capture(window, path):
    time.sleep(1.5)
    run(os.path.join(MAGICK, "import"), "-window", window, path)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        shots = [os.path.join(tmp, name) for name in ("game.png", "menu.png", "closed.png")]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(
            [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user"),
             "--in-game", "--windowed", "--renderer", "software", "--no-player", "--enemy-ai", "off"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--name", "^ORVEK native"],
                                   capture_output=True, text=True, timeout=60)
            window = found.stdout.split()[0]
            run("xdotool", "windowfocus", "--sync", window)
            capture(window, shots[0])
            run("xdotool", "key", "F2")
            capture(window, shots[1])
            run("xdotool", "key", "F2")
            capture(window, shots[2])
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err)
        judged = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "debug_overlay_judge.py"), shots[0], shots[1],
                                 "0", "30", "2"], capture_output=True, text=True)
        assert judged.returncode == 0, judged.stdout + judged.stderr
        diff = subprocess.run([os.path.join(MAGICK, "compare"), "-metric", "AE", shots[0], shots[2], "null:"],
                              capture_output=True, text=True)
        assert diff.stderr.strip() == "0", "closed again: " + diff.stderr
    print("window debug menu: " + judged.stdout.strip())


if __name__ == "__main__":
    main()
