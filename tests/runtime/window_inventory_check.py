#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb: Tab typed with xdotool in the start
room opens the inventory. The window's client area captured by ImageMagick's
import before the key shows the room; after it, halved, it is the status
screen of a headless run that opened it from a control line (all but the
blinking cursor frame and the running heart trace, a few per cent of the
picture, is the same).

    window_inventory_check.py <bin-directory>
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

from window_support import export_sample_tree, run, start_in_window

MAGICK = "/usr/bin"  # ImageMagick itself, whatever stands earlier on PATH
QUIET = ["--in-game", "--no-player", "--enemy-ai", "off"]
TOTAL = 640 * 480


def differing(a, b):
    """Pixels of two pictures of one size whose colours differ."""
    return sum(1 for p in ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getdata() if p != (0, 0, 0))


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        control = os.path.join(tmp, "control.txt")
        with open(control, "w") as f:
            f.write("5 inventory\n60 dump inventory shot\n")
        run(os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user"),
            "--headless", *QUIET, "--frames", "70", "--control", control)
        headless = Image.open(os.path.join(tmp, "inventory.bmp"))

        before, after = os.path.join(tmp, "before.png"), os.path.join(tmp, "after.png")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        proc, window = start_in_window(
            bin_dir, ["--data", tree, "--user-dir", os.path.join(tmp, "user"), "--windowed", *QUIET], env)
        try:
            run("xdotool", "windowfocus", "--sync", window)
            time.sleep(1.5)
            run(os.path.join(MAGICK, "import"), "-window", window, before)
            run("xdotool", "key", "--window", window, "Tab")
            # The panels slide in and settle within a second at 30 Hz; a
            # loaded machine may run the game slower, so look again a while.
            deadline = time.monotonic() + 30
            while True:
                time.sleep(1.0)
                run(os.path.join(MAGICK, "import"), "-window", window, after)
                shown = Image.open(after).convert("RGB")
                assert shown.size == (1280, 960), shown.size
                left = differing(shown.reduce(2), headless)  # each pixel a 2 x 2 block of the window
                if left < TOTAL // 20 or time.monotonic() > deadline:
                    break
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err)

        room = differing(Image.open(before).convert("RGB").reduce(2), headless)
        assert room > TOTAL // 2, f"before Tab the window shows the room, not the inventory ({room} differ)"
        assert left < TOTAL // 20, f"{left} of {TOTAL} pixels differ from the headless inventory"
    print("window inventory: ok")


if __name__ == "__main__":
    main()
