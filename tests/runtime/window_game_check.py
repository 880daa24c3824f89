#!/usr/bin/python3
"""orvek-runtime playing in a window under Xvfb: on the title, Return typed
with xdotool at the press-start row and again on NEW GAME starts a new game
in the start room after the leaving fade, whose summary line then appears
and whose name the window takes; in RM_0010 the room script's door takes the
player to RM_0040.

    window_game_check.py <bin-directory>
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree  # noqa: E402


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def find_window(pattern, seconds=60):
    # A search can end early and empty when a window goes away while it looks
    # (an X error); search again until the window shows or the time is up.
    deadline = time.monotonic() + seconds
    errors = ""
    while True:
        left = deadline - time.monotonic()
        assert left > 0, f"no window named {pattern!r}: {errors}"
        found = subprocess.run(["xdotool", "search", "--sync", "--name", pattern], capture_output=True, text=True,
                               timeout=left)
        if found.stdout.split():
            return found.stdout.split()[0]
        errors = found.stderr
        time.sleep(0.2)


def runtime(bin_dir, tmp, tree, *args):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.Popen(
        [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user"),
         "--windowed", "--renderer", "software", *args],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    out, err = proc.communicate(timeout=60)
    assert proc.returncode == 0, (proc.returncode, err)
    return out


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)

        proc = runtime(bin_dir, tmp, tree)
        try:
            window = find_window(r" \| Title$")
            run("xdotool", "windowfocus", "--sync", window)
            time.sleep(2.0)  # the picture fades in, the press-start row shows
            run("xdotool", "key", "Return")
            time.sleep(1.5)  # the menu fades in on NEW GAME
            run("xdotool", "key", "Return")
            game = find_window(r"^ORVEK native \| RM_0000\.RDX \|")
            assert game == window, (game, window)
        finally:
            out = stop(proc)
        assert "\nRM_0000.RDX: 4 objects, 284 stage triangles, 1 cameras, 1 spawns\n" in out, out

        proc = runtime(bin_dir, tmp, tree, "--in-game", "--room", "RM_0010.RDX")
        try:
            find_window(r"^ORVEK native \| RM_0040\.RDX \|")
        finally:
            out = stop(proc)
        first, second = out.find("\nRM_0010.RDX: "), out.find("\nRM_0040.RDX: ")
        assert 0 <= first < second, out
    print("window game: ok")


if __name__ == "__main__":
    main()
