#!/usr/bin/python3
"""RM_1100's frame with and without its creature effects.

  creature_room_shots.py <with.bmp> <without.bmp>
      checks with PIL that the effects change part of the frame and that
      the pixels they change turn warmer (more red than blue, and redder
      than before): the burning pool, the fire pieces and the spit fires;
      and that the screen tint shifts the whole frame toward its colour
      0xC8B440, in each quarter of it.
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
    tint = (0xC8, 0xB4, 0x40)
    for x0, y0 in ((0, 0), (320, 0), (0, 240), (320, 240)):
        def distance(pixels):
            total = 0.0
            for y in range(y0, y0 + 240, 4):
                for x in range(x0, x0 + 320, 4):
                    total += sum((pixels[x, y][k] - tint[k]) ** 2 for k in range(3)) ** 0.5
            return total / (80 * 60)
        near, far = distance(pa), distance(pb)
        print("quarter at %d,%d: %.1f from the tint, %.1f without the effects" % (x0, y0, near, far))
        assert near < 0.8 * far, "the screen tint does not shift this quarter toward its colour"


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
