#!/usr/bin/python3
"""orvek-runtime's map screen in a window under Xvfb: in RM_0000 the keys of
the status screen's MAP tab typed with xdotool (Tab, Escape to the tab row,
Left to MAP, Return) open the map, and the window's picture captured by
ImageMagick's import, taken every second pixel, shows the frame's flat
shaded quads where the reference drawn from the frame's numbers puts them
(map_frame_judge.py): judged wherever two headless frames of the same map
show nothing else there.

    window_map_check.py <bin-directory>
"""
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from window_support import export_sample_tree, run, window_session  # noqa: E402

MAGICK = "/usr/bin"  # ImageMagick itself, whatever stands earlier on PATH
JUDGE = os.path.join(HERE, "..", "menus", "map_frame_judge.py")
ROOM = ["--in-game", "--room", "RM_0000.RDX", "--enemy-ai", "off"]


def headless_frames(bin_dir, tree, tmp):
    """Two frames of the shown map, 17 ticks apart (the floors' colours pulse)."""
    control = os.path.join(tmp, "control.txt")
    with open(control, "w") as f:
        f.write("5 inventory\n30 cancel\n34 left\n60 confirm\n120 dump a shot\n137 dump b shot\n")
    run(os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "headless"),
        "--headless", "--frames", "140", "--control", control, *ROOM)
    return [os.path.join(tmp, name) for name in ("a.bmp", "b.bmp")]


def map_shown(path):
    """The window's top-left corner is the map frame's dark green, not the status screen."""
    r, g, b = Image.open(path).convert("RGB").getpixel((4, 4))
    return r == 0 and b == 0 and 0 < g < 16


def open_map(window, shot):
    """Tab, Escape to the tab row, Left to MAP, then Return (again while the
    tab's help text still types, which the first Return finishes) until the
    window shows the map's dark frame instead of the status screen."""
    for key, wait in (("Tab", 3.5), ("Escape", 1.0), ("Left", 4.0)):
        run("xdotool", "key", key)
        time.sleep(wait)
    for _ in range(3):
        run("xdotool", "key", "Return")
        for _ in range(8):
            time.sleep(1.0)
            run(os.path.join(MAGICK, "import"), "-window", window, shot)
            if map_shown(shot):
                return True
    return False


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        shot = os.path.join(tmp, "window.png")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        with window_session(bin_dir, ["--data", tree, "--user-dir", os.path.join(tmp, "user"), "--windowed", *ROOM],
                            env) as window:
            time.sleep(2)
            assert open_map(window, shot), "the map did not open"
            time.sleep(2.0)  # its fade in
            run(os.path.join(MAGICK, "import"), "-window", window, shot)
        judged = subprocess.run(["/usr/bin/python3", JUDGE, shot, "2", *headless_frames(bin_dir, tree, tmp)],
                                capture_output=True, text=True)
        assert judged.returncode == 0, judged.stdout + judged.stderr
    print(judged.stdout.strip())


if __name__ == "__main__":
    main()
