#!/usr/bin/python3
"""RM_0110's water surface through its second camera, with its ring source
and without it (the room with its effects stripped by ambient_room_shots.py).

  water_ring_shots.py <clear RRGGBB> <still.bmp> <rings.bmp> <later.bmp>

still and rings are the same tick of the two rooms, later a few ticks after
rings. The surface's colours scroll and change with its normals, so the
judge (PIL and numpy) looks at its outline against the clear colour alone:
the camera sees much water; the rings lift the outline away from the still
surface's, and it moves on as they spread.
"""
import sys

import numpy
from PIL import Image

MIN_PIXELS = 500  # of the 640 x 480 frame


def outline(path, clear):
    a = numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.int32)
    assert a.shape == (480, 640, 3), (path, a.shape)
    return numpy.abs(a - clear).max(axis=2) > 8


def main():
    clear = numpy.array([int(sys.argv[1][k:k + 2], 16) for k in (0, 2, 4)], dtype=numpy.int32)
    still, rings, later = (outline(p, clear) for p in sys.argv[2:5])
    lifted = int((rings != still).sum())
    spread = int((later != rings).sum())
    print("water %.3f of the frame; the rings move %d pixels of its outline, %d more later"
          % (still.mean(), lifted, spread))
    assert still.mean() > 0.1, "the camera sees little water"
    assert lifted > MIN_PIXELS, "the rings leave the surface's outline as it was"
    assert spread > MIN_PIXELS, "the rings stand still"


if __name__ == "__main__":
    main()
