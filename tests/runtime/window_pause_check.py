#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb: P typed with xdotool in RM_0031 pauses
the game; the window then shows the paused frame (the dimmed room with its
countdown, "Pause" and the keyboard hint) scaled twice with nearest sampling,
pixel for pixel the frame a headless run paused at the same tick writes.

    window_pause_check.py <bin-directory>

The tick the game stopped at is the state dump's "tick" (the game does not
tick while paused); the headless run presses pause with a replay line at that
tick. Both runs keep the enemies' AI off (a headless run's default, an
interactive run's on), so that the room's characters stand alike in both.
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree, run, start_in_window  # noqa: E402


def main():
    bin_dir = sys.argv[1]
    runtime = os.path.join(bin_dir, "orvek-runtime")
    with tempfile.TemporaryDirectory() as tmp:
        tree, user = export_sample_tree(bin_dir, tmp), os.path.join(tmp, "user")
        state = os.path.join(tmp, "window.json")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        proc, window = start_in_window(bin_dir, ["--data", tree, "--user-dir", user, "--windowed", "--in-game",
                                                 "--room", "RM_0031.RDX", "--state", state,
                                                 "--enemy-ai", "off"], env)
        try:
            run("xdotool", "windowfocus", "--sync", window)
            time.sleep(1.0)
            run("xdotool", "key", "p")
            time.sleep(1.5)  # the paused frame presented a few times
            shot = os.path.join(tmp, "window.png")
            run("import", "-window", window, shot)
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err)
        tick = json.load(open(state))["input_tick"]

        replay = os.path.join(tmp, "pause.txt")
        with open(replay, "w") as f:
            f.write(f"{tick} pause\n")
        headless = os.path.join(tmp, "headless.bmp")
        run(runtime, "--data", tree, "--user-dir", user, "--headless", "--in-game", "--room", "RM_0031.RDX",
            "--frames", str(tick + 2), "--replay", replay, "--screenshot", headless)
        scaled = os.path.join(tmp, "scaled.png")
        run("convert", headless, "-filter", "point", "-resize", "200%", scaled)
        diff = subprocess.run(["compare", "-metric", "AE", shot, scaled, "null:"], capture_output=True, text=True)
        assert diff.stderr.strip() == "0", f"{diff.stderr.strip()} pixels differ at tick {tick}"
    print("window pause: ok")


if __name__ == "__main__":
    main()
