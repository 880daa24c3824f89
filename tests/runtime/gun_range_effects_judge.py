#!/usr/bin/env python3
"""Judges two frames of the gun range, the first drawn with the effects, the
second the same tick without them (the scene draw word's 0x10 cleared).

The fire is the part of the changed pixels that holds the lowest warm one:
warm (red above blue) and warmer than the plain frame. Above it stands the
wall (the plain frame's colour there): the changed pixels on it, the shots'
sparks, are brighter. Beside the fire, grey changed pixels on the wall's
colour, the smoke, are brighter too. Prints one word per verdict, then the
figures.
"""
import sys, numpy as np
from PIL import Image
a, b = (np.asarray(Image.open(p).convert('RGB')).astype(int) for p in sys.argv[1:3])
changed = np.abs(a - b).sum(axis=2) > 30
lum = lambda im: im.sum(axis=2)
def grow(seed, mask):
    # the 8-connected part of mask that holds seed
    part = seed & mask
    while True:
        p = np.pad(part, 1)
        near = np.zeros_like(part)
        for dy in (0, 1, 2):
            for dx in (0, 1, 2):
                near |= p[dy:dy + part.shape[0], dx:dx + part.shape[1]]
        near &= mask
        if (near == part).all():
            return part
        part = near
warm = changed & (a[..., 0] - a[..., 2] > 60)
ys, xs = np.nonzero(warm)
seed = np.zeros_like(warm)
seed[ys.max(), xs[ys.argmax()]] = True
fire = grow(seed, changed)
fy, fx = np.nonzero(fire)
wall_colour = np.median(b[:fy.min()].reshape(-1, 3), axis=0)
on_wall = np.abs(b - wall_colour).sum(axis=2) < 12
wall = changed & ~fire & on_wall
wall[fy.min():, :] = False
wy, wx = np.nonzero(wall)
smoke = changed & ~fire & on_wall & (np.abs(a[..., 0] - a[..., 2]) < 40)
smoke[:fy.min(), :] = False
fa, fb = a[fire], b[fire]
print(fire.sum() > 400, (fa[:, 0] > fa[:, 2]).mean() > 0.95, (fa[:, 0] > fb[:, 0]).mean() > 0.95,
      len(wx) >= 4, (lum(a)[wall] > lum(b)[wall]).mean() > 0.9 if len(wx) else False,
      smoke.sum() > 100, (lum(a)[smoke] > lum(b)[smoke]).mean() > 0.9 if smoke.any() else False,
      fire.sum(), len(wx), (wy.min(), wy.max(), wx.min(), wx.max()) if len(wx) else None, smoke.sum())
