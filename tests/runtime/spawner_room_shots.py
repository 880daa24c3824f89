#!/usr/bin/python3
"""RM_1110's frame with and without its spawned sprites.

  spawner_room_shots.py <with.bmp> <without.bmp>
      checks with PIL that the sprites change the pixels above the spark
      column's base (the rising sparks) and along the ring of glows before
      the player, and leave the empty floor at the lower right alone.
"""
import sys

from PIL import Image

# Screen boxes (x0, y0, x1, y1) of the lit room's camera.
COLUMN = (100, 0, 300, 170)
RING = (200, 195, 370, 305)
EMPTY_FLOOR = (420, 300, 640, 480)


def changed_share(pa, pb, box):
    x0, y0, x1, y1 = box
    seen = changed = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            seen += 1
            changed += max(abs(pa[x, y][k] - pb[x, y][k]) for k in range(3)) > 8
    return changed / seen


def main(with_path, without_path):
    a = Image.open(with_path).convert("RGB")
    b = Image.open(without_path).convert("RGB")
    assert a.size == b.size == (640, 480), (a.size, b.size)
    pa, pb = a.load(), b.load()
    column, ring, floor = (changed_share(pa, pb, box) for box in (COLUMN, RING, EMPTY_FLOOR))
    print("column %.3f ring %.3f empty floor %.3f" % (column, ring, floor))
    assert column > 0.02, "no sparks rise above the column's base"
    assert ring > 0.2, "the ring of glows does not show"
    assert floor < 0.01, "the sprites change the empty floor"


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
