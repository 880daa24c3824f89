#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb: holding the I key for two seconds
walks the player in the sample start room; the state dump written at the end
of the run shows a position different from a run of the same length without
keys.

    window_walk_check.py <bin-directory>
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree, run_in_window  # noqa: E402


def player_after(bin_dir, tree, tmp, name, hold_key):
    state = os.path.join(tmp, name + ".json")
    run_in_window(bin_dir, tree, os.path.join(tmp, "user-" + name), ["--state", state, "--ss", "1"],
                  {"SDL_AUDIODRIVER": "dummy"}, hold_key)  # cheap frames: the walk needs its ticks
    with open(state) as f:
        x, y, z = json.load(f)["actor"]
        return {"x": x, "y": y, "z": z}


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        still = player_after(bin_dir, tree, tmp, "still", False)
        walked = player_after(bin_dir, tree, tmp, "walked", True)
        assert (still["x"], still["z"]) != (walked["x"], walked["z"]), (still, walked)
        # Forward from angle 0 is toward -z (how far depends on the ticks the
        # loop manages in two seconds on this machine).
        assert walked["z"] < still["z"], (still, walked)
    print("window walk: ok")


if __name__ == "__main__":
    main()
