#!/usr/bin/python3
"""The sample mirror room RM_2000 through raster-run: its frame after 60
ticks is drawn with the mirror image (the room's copies through the mirror
plane, the player's and the models' copies) and, from its dumped scene, again
without the copies, and without only the player's copies.

- The dumped scene holds the mirror matrix and copies of the room
  (view 2), of the player and of the models (view 1); it draws the room's
  picture again byte for byte, also on 2 and 8 render threads.
- The mirror image shows only where nothing of the room stands before it
  (the depth of the frame without it is the cleared one there, or the
  mirror plane's own), and it fills a large part of the picture: the
  mirror in the far wall.
- The player's copy is seen in the mirror: above the player and smaller,
  within the mirror image, a compact patch of pixels changes with it.

    mirror_room_check.py <raster-run> <data tree>"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

ROOM = "RM_2000.RDX"
W, H = 640, 480


def run(raster_run, *args):
    done = subprocess.run([raster_run, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert done.returncode == 0, done.stderr
    return done


def picture(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int32)


def depth(path):
    return np.fromfile(path, dtype="<f4").reshape(H, W)


def field(line, name):
    for word in line.split():
        if word.startswith(name + "="):
            return int(word.split("=", 1)[1], 0)
    return 0


def without(lines, drop):
    """The scene's lines less the triangles `drop` picks."""
    return [line for line in lines if not (line.startswith("tri") and drop(line))]


def main():
    raster_run, tree = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        p = lambda name: os.path.join(tmp, name)  # noqa: E731
        run(raster_run, "--room", tree, ROOM, "60", p("room.bmp"), "--dump", p("scene.txt"))
        with open(p("scene.txt")) as f:
            lines = f.read().splitlines()
        views = [field(line, "view") for line in lines if line.startswith("tri")]
        assert any(line.startswith("mirror ") for line in lines), "no mirror matrix in the scene"
        assert views.count(2) > 100, f"{views.count(2)} room copies"
        player_copies = [line for line in lines if line.startswith("tri") and field(line, "view") == 1
                         and field(line, "player_geometry") == 1]
        assert len(player_copies) > 100, f"{len(player_copies)} copies of the player's body"
        assert views.count(1) > len(player_copies), "no model copies besides the player's"

        # The dump draws the room's picture again, on 1, 2 and 8 threads.
        room = open(p("room.bmp"), "rb").read()
        for threads in ("1", "2", "8"):
            run(raster_run, p("scene.txt"), p(f"again{threads}.bmp"), "--threads", threads)
            assert open(p(f"again{threads}.bmp"), "rb").read() == room, f"the dump on {threads} threads differs"

        # Without any copy, without the player's copy, without the player.
        def player(line, view):
            return field(line, "view") == view and field(line, "player_geometry") == 1
        for name, drop in (("plain", lambda line: field(line, "view") in (1, 2)),
                           ("no_player", lambda line: player(line, 1)), ("no_body", lambda line: player(line, 0))):
            with open(p(name + ".txt"), "w") as f:
                f.write("\n".join(without(lines, drop)) + "\n")
            run(raster_run, p(name + ".txt"), p(name + ".bmp"), "--depth", p(name + ".depth"))
        with_mirror, plain, no_player = picture(p("room.bmp")), picture(p("plain.bmp")), picture(p("no_player.bmp"))
        plain_depth = depth(p("plain.depth"))

        changed = np.any(with_mirror != plain, axis=-1)
        assert changed.sum() > 0.15 * W * H, f"the mirror image covers only {int(changed.sum())} pixels"
        # (Where a copy lies in the mirror's plane, on the far wall beside the
        # mirror, it may take a pixel of the wall at its depth, within the
        # rounding of the reflection.)
        run(raster_run, p("scene.txt"), p("mirror.bmp"), "--depth", p("mirror.depth"))
        same_plane = np.isclose(depth(p("mirror.depth")), plain_depth, rtol=1e-5, atol=0)
        in_front = changed & (plain_depth != 0) & ~same_plane
        assert not in_front.any(), \
            f"{int(in_front.sum())} mirror pixels where the room stands before the mirror, e.g. " \
            f"{np.argwhere(in_front)[:5].tolist()}"

        # The player's copy: a patch within the mirror image, above the
        # player's own body, and smaller.
        body = np.any(with_mirror != picture(p("no_body.bmp")), axis=-1)
        reflected = np.any(with_mirror != no_player, axis=-1)
        assert 100 < reflected.sum() < 0.1 * W * H, f"the player's copy covers {int(reflected.sum())} pixels"
        assert not (reflected & ~changed).any(), "the player's copy outside the mirror image"
        ys, xs = np.nonzero(reflected)
        body_ys = np.nonzero(body)[0]
        assert body.sum() > 100, f"the player's body covers {int(body.sum())} pixels"
        assert ys.mean() < body_ys.mean(), f"the copy (row {ys.mean():.0f}) is not above the body ({body_ys.mean():.0f})"
        # Farther from the camera than the body, it is the smaller.
        assert reflected.sum() < body.sum(), f"the copy ({int(reflected.sum())}) outsizes the body ({int(body.sum())})"
        print(f"mirror room: {int(changed.sum())} pixels of mirror image, the player's copy {int(reflected.sum())} "
              f"pixels in x {xs.min()}..{xs.max()}, y {ys.min()}..{ys.max()}; {views.count(2)} room copies, "
              f"{views.count(1)} model copies ({len(player_copies)} of the player's body)")


if __name__ == "__main__":
    main()
