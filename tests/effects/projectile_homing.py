#!/usr/bin/python3
"""The projectile's homing in single precision, written from its steps: the
unit flight direction, three units a frame, steered toward the midpoint of
its target (0.2 of the way in x and z, 0.05 in y) while the horizontal parts
of the target direction and the step's direction have a dot product above
0.5, with the angles atan2(-f.x, -f.z) and asin(f.y) times 10430.38
truncated; else the target is dropped for good. The target of the C++ test
moves to (-40 + 0.7 n, 5 + 0.05 n, 90) before frame n; the projectile starts
at (0, 5, 0) with the speed (1, 0, 2) and lives 100 frames. One line a frame:
frame, position, ax, ay and the target index."""
import math

import numpy as np

F = np.float32


def unit(v):
    length = F(math.sqrt(float(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])))
    return v * (F(1.0) / length) if length > 0 else v


def main():
    p = np.array([0, 5, 0], dtype=F)
    speed = np.array([1, 0, 2], dtype=F)
    f = unit(speed.copy())
    ax = ay = 0
    target = 3
    for frame in range(100):
        mid = np.array([F(-40.0) + F(0.7) * F(frame), F(5.0) + F(0.05) * F(frame), F(90.0)], dtype=F)
        p = (p + speed).astype(F)
        d = unit(speed.copy())
        if target >= 0:
            t = unit((mid - p).astype(F))
            f = np.array([f[0] + (t[0] - f[0]) * F(0.2), f[1] + (t[1] - f[1]) * F(0.05),
                          f[2] + (t[2] - f[2]) * F(0.2)], dtype=F)
            if F(t[0] * d[0] + t[2] * d[2]) > F(0.5):
                ay = int(F(np.arctan2(-f[0], -f[2])) * F(10430.38))
                ax = int(F(np.arcsin(f[1])) * F(10430.38))
                speed = (f * F(3.0)).astype(F)
            else:
                target = -1
        print("%d %.6g %.6g %.6g %d %d %d" % (frame, p[0], p[1], p[2], ax, ay, target))


if __name__ == "__main__":
    main()
