#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb: holding the I key for two seconds
walks the player in the sample start room; the state dump written at the end
of the run shows a position different from a run of the same length without
keys.

    window_walk_check.py <bin-directory>
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def player_after(bin_dir, tree, tmp, name, hold_key):
    state = os.path.join(tmp, name + ".json")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen(
        [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user-" + name),
         "--in-game", "--windowed", "--state", state],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^ORVEK native"],
                               capture_output=True, text=True, timeout=60)
        window = found.stdout.split()[0]
        run("xdotool", "windowfocus", window)
        time.sleep(0.5)
        if hold_key:
            run("xdotool", "keydown", "--window", window, "i")
        time.sleep(2.0)
        if hold_key:
            run("xdotool", "keyup", "--window", window, "i")
        time.sleep(0.3)
    finally:
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=60)
    assert proc.returncode == 0, (proc.returncode, err)
    with open(state) as f:
        return json.load(f)["player"]


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        disc, tree = os.path.join(tmp, "disc"), os.path.join(tmp, "tree")
        run(os.path.join(bin_dir, "make-sample-disc"), disc)
        run(os.path.join(bin_dir, "orvek-assets"), disc, tree)
        still = player_after(bin_dir, tree, tmp, "still", False)
        walked = player_after(bin_dir, tree, tmp, "walked", True)
        assert (still["x"], still["z"]) != (walked["x"], walked["z"]), (still, walked)
        # Forward from angle 0 is toward -z (how far depends on the ticks the
        # loop manages in two seconds on this machine).
        assert walked["z"] < still["z"], (still, walked)
    print("window walk: ok")


if __name__ == "__main__":
    main()
