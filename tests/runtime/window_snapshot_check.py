#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb, driven by a control file: F9 before
any save names the missing snapshot file; F5 saves the game, a walk takes
the player away and F9 puts the game back: the room, the player's position,
angle and HP, the items and the flag banks the snapshot holds are the ones
of the moment of F5. The snapshot file is read by the Python reader of its
format.

    window_snapshot_check.py <bin-directory>
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from window_support import export_sample_tree, start_in_window  # noqa: E402

CONTROL = """0 position 0 0 -100 0
1 sdl_key down F9
2 dump before
2 sdl_key down F5
20 keys forward
56 keys
58 dump walked
58 sdl_key down F9
80 dump after
"""
# The banks a snapshot holds; bank 11's word 0 keeps only the bits that
# outlive a room change.
SAVED_BANKS = {1, 2, 3, 7, 8, 9, 11, 12, 15, 16}
GAME_FLAGS_KEPT = 0x9B8C00CB


def saved_state(path):
    d = json.load(open(path))
    flags = []
    for bank, word, value in d["vm_flags"]:
        if bank not in SAVED_BANKS:
            continue
        if bank == 11 and word == 0:
            value &= GAME_FLAGS_KEPT
        flags.append((bank, word, value))
    # A loaded machine may run several ticks before the window's events are
    # read: the last dump comes well after F9, in whole units.
    return d["room"], [round(v) for v in d["actor"]], d["yaw"], d["hp"], d["items"], flags


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        control = os.path.join(tmp, "control.txt")
        open(control, "w").write(CONTROL)
        snaps = os.path.join(tmp, "snaps")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        args = ["--data", tree, "--user-dir", os.path.join(tmp, "user"), "--snapshots", snaps, "--in-game",
                "--windowed", "--control", control]
        proc, _ = start_in_window(bin_dir, args, env)
        try:
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline and not os.path.exists(os.path.join(tmp, "after.json")):
                time.sleep(0.05)
            time.sleep(0.2)
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err[-3000:])
        missing = os.path.join(snaps, "snapshot-1.orvksnap")
        assert "Snapshot: snapshot not found: " + missing in err, err[-3000:]
        assert "Snapshot 1 saved: RM_0000.RDX\n" in out, out
        assert "Snapshot 1 loaded: RM_0000.RDX\n" in out, out
        before = saved_state(os.path.join(tmp, "before.json"))
        walked = saved_state(os.path.join(tmp, "walked.json"))
        after = saved_state(os.path.join(tmp, "after.json"))
        assert walked[1] != before[1], (walked, before)
        assert after == before, (after, before)
        read = subprocess.run([sys.executable, os.path.join(HERE, "..", "session", "snapshot_image.py"), "read",
                               missing], check=True, capture_output=True, text=True).stdout
        for line in ("crc_ok 1", "format 3", "room_name RM_0000.RDX", "player_model 10", "left 0"):
            assert line + "\n" in read, (line, read)
    print("window snapshot: F5 saved at", before[1], "F9 came back from", walked[1])


if __name__ == "__main__":
    main()
