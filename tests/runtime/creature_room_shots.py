#!/usr/bin/python3
"""RM_1100's frame with and without its creature effects.

  creature_room_shots.py <with.bmp> <without.bmp>
      checks with PIL that the effects change part of the frame and that
      the pixels they change turn warmer (more red than blue, and redder
      than before): the burning pool, the fire pieces and the spit fires.
"""
import sys

from PIL import Image


def main(with_path, without_path):
    a = Image.open(with_path).convert("RGB")
    b = Image.open(without_path).convert("RGB")
    assert a.size == b.size == (640, 480), (a.size, b.size)
    pa, pb = a.load(), b.load()
    changed = warmer = 0
    for y in range(0, 480, 2):
        for x in range(0, 640, 2):
            ca, cb = pa[x, y], pb[x, y]
            if max(abs(ca[k] - cb[k]) for k in range(3)) <= 8:
                continue
            changed += 1
            warmer += ca[0] > ca[2] and ca[0] - ca[2] > cb[0] - cb[2]
    total = 320 * 240
    print("changed %.4f warmer %.3f" % (changed / total, warmer / max(changed, 1)))
    assert changed > 0.005 * total, "the effects change too little of the frame"
    assert warmer > 0.6 * changed, "the changed pixels do not turn toward the fires' colours"


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
