#!/usr/bin/python3
"""orvek-runtime's map screen in a window under Xvfb: in RM_0000 the keys of
the status screen's MAP tab typed with xdotool (Tab, Escape to the tab row,
Left to MAP, Return; each once the window shows what a headless run shows at
that step) open the map, and the window's picture captured by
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

import numpy
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from window_support import export_sample_tree, run, window_session  # noqa: E402

MAGICK = "/usr/bin"  # ImageMagick itself, whatever stands earlier on PATH
JUDGE = os.path.join(HERE, "..", "menus", "map_frame_judge.py")
ROOM = ["--in-game", "--room", "RM_0000.RDX", "--enemy-ai", "off"]


def headless(bin_dir, tree, tmp, name, lines):
    """A headless run of control lines in RM_0000; the folder of its dumps."""
    folder = os.path.join(tmp, name)
    os.makedirs(folder)
    control = os.path.join(folder, "control.txt")
    with open(control, "w") as f:
        f.write(lines)
    run(os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(folder, "user"),
        "--headless", "--frames", "190", "--control", control, *ROOM)
    return folder


def headless_steps(bin_dir, tree, tmp):
    """The status screen open, its tab row on ITEMS and then on MAP, each
    tab's help text typed out: what the window must show before the next key."""
    folder = headless(bin_dir, tree, tmp, "steps",
                      "5 inventory\n28 dump open shot\n30 cancel\n100 dump tabs shot\n104 left\n"
                      "180 dump maptab shot\n")
    return [numpy.asarray(Image.open(os.path.join(folder, n + ".bmp")).convert("RGB"), dtype=numpy.int32)
            for n in ("open", "tabs", "maptab")]


def headless_frames(bin_dir, tree, tmp):
    """Two frames of the shown map, 17 ticks apart (the floors' colours pulse)."""
    folder = headless(bin_dir, tree, tmp, "map",
                      "5 inventory\n30 cancel\n34 left\n60 confirm\n120 dump a shot\n137 dump b shot\n")
    return [os.path.join(folder, name) for name in ("a.bmp", "b.bmp")]


def corner(path):
    return Image.open(path).convert("RGB").getpixel((4, 4))


def map_shown(path):
    """The window's top-left corner is the map frame's dark green, not the status screen."""
    r, g, b = corner(path)
    return r == 0 and b == 0 and 0 < g < 16


def settle(window, shot):
    """Captures until the corner has kept its colour for two seconds: the
    screen's fade in has ended, however slowly a loaded machine runs it."""
    seen = []
    for _ in range(60):
        time.sleep(0.5)
        run(os.path.join(MAGICK, "import"), "-window", window, shot)
        seen = (seen + [corner(shot)])[-5:]
        if len(seen) == 5 and len(set(seen)) == 1:
            return True
    return False


def matches(shot, want, before):
    """The window (every second pixel) shows `want` where it differs from the
    step `before` (everywhere for the first step), but for a few animated
    pixels (the heart trace, the blinking cursor)."""
    got = numpy.asarray(Image.open(shot).convert("RGB"), dtype=numpy.int32)[::2, ::2]
    changed = numpy.ones(want.shape[:2], dtype=bool) if before is None else numpy.any(want != before, axis=-1)
    assert changed.sum() > 50, "the headless steps hardly differ"
    return numpy.all(got == want, axis=-1)[changed].mean() > 0.97


def wait_for(window, shot, seen, limit=30.0):
    """Captures every half second until seen(shot) holds; a loaded machine
    runs the game slower than 30 Hz."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        time.sleep(0.5)
        run(os.path.join(MAGICK, "import"), "-window", window, shot)
        if seen(shot):
            return True
    return False


def open_map(window, shot, steps):
    """Tab, Escape to the tab row, Left to MAP, Return: each key once the
    window shows what the headless run shows at that step."""
    for key, want, before in zip(("Tab", "Escape", "Left"), steps, [None] + steps[:2]):
        run("xdotool", "key", key)
        assert wait_for(window, shot, lambda path: matches(path, want, before)), f"after {key}: not the headless step"
        time.sleep(0.5)
    run("xdotool", "key", "Return")
    return wait_for(window, shot, map_shown)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        shot = os.path.join(tmp, "window.png")
        steps = headless_steps(bin_dir, tree, tmp)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        with window_session(bin_dir, ["--data", tree, "--user-dir", os.path.join(tmp, "user"), "--windowed", *ROOM],
                            env) as window:
            time.sleep(2)
            assert open_map(window, shot, steps), "the map did not open"
            assert settle(window, shot), "the map's picture did not settle"
        judged = subprocess.run(["/usr/bin/python3", JUDGE, shot, "2", *headless_frames(bin_dir, tree, tmp)],
                                capture_output=True, text=True)
        assert judged.returncode == 0, judged.stdout + judged.stderr
    print(judged.stdout.strip())


if __name__ == "__main__":
    main()
