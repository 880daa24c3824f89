#!/usr/bin/env python3
"""Judges two frames of the combat room (RM_0100) a few ticks after a shot,
the first drawn with the effects, the second the same tick without them
(the scene draw word's 0x10 cleared).

ImageMagick's `compare -metric AE` counts the changed pixels. Of the pixels
brighter with the effects, the largest 8-connected part is the muzzle flash:
warm (red above blue), drawn over the dark body of the player holding the
gun, above the enemies. Of the darker ones, the largest part is the enemies'
shadow: every channel darker, lying on the floor below the enemies' bodies
(the plain frame's dark, not brown pixels just above and inside its column
range), with shadow under each of the two bodies. Prints one word per
verdict, then the figures.
"""
import subprocess, sys
from collections import deque
import numpy as np
from PIL import Image

with_path, without_path = sys.argv[1:3]
ae = subprocess.run(["/usr/bin/compare", "-metric", "AE", with_path, without_path, "null:"],
                    capture_output=True, text=True).stderr.strip()
a, b = (np.asarray(Image.open(p).convert("RGB")).astype(int) for p in (with_path, without_path))
lum = lambda im: im.sum(axis=2)
d = lum(a) - lum(b)


def largest_part(mask):
    # the largest 8-connected part of mask, as (ys, xs)
    seen, best = np.zeros_like(mask), []
    for y, x in zip(*np.nonzero(mask)):
        if seen[y, x]:
            continue
        queue, part = deque([(y, x)]), []
        seen[y, x] = True
        while queue:
            cy, cx = queue.popleft()
            part.append((cy, cx))
            for ny in (cy - 1, cy, cy + 1):
                for nx in (cx - 1, cx, cx + 1):
                    if 0 <= ny < mask.shape[0] and 0 <= nx < mask.shape[1] and mask[ny, nx] and not seen[ny, nx]:
                        seen[ny, nx] = True
                        queue.append((ny, nx))
        if len(part) > len(best):
            best = part
    part = np.array(best, dtype=int).reshape(-1, 2)
    return part[:, 0], part[:, 1]


fy, fx = largest_part(d > 30)
sy, sx = largest_part(d < -30)
if len(fy) == 0 or len(sy) == 0:
    print("False " * 7, ae, len(fy), len(sy))
    sys.exit(0)
# The enemies' bodies: dark pixels of the plain frame that are not the
# floor's brown, from 40 rows above the shadow to its bottom, in its columns.
body = (b[..., 0] - b[..., 2] < 8) & (lum(b) < 150)
body[: max(0, sy.min() - 40)] = False
body[sy.max() + 1:] = False
body[:, : sx.min()] = False
body[:, sx.max() + 1:] = False
by, bx = np.nonzero(body)
columns = np.unique(bx)
# the two bodies: the columns split at their widest gap
cut = columns[np.argmax(np.diff(columns)) + 1] if len(columns) > 1 else None
under_each = cut is not None and all(
    ((sx >= lo) & (sx <= hi) & (sy > by[(bx >= lo) & (bx <= hi)].mean())).sum() >= 10
    for lo, hi in ((columns[0], cut - 1), (cut, columns[-1])))
flash, plain = a[fy, fx], b[fy, fx]
shade = a[sy, sx] < b[sy, sx]
print(ae.isdigit() and int(ae) > 0,
      len(fy) >= 10 and (flash[:, 0] > flash[:, 2]).mean() > 0.9,
      (plain.sum(axis=1) < 90).mean() > 0.9 and fy.max() < sy.min(),
      len(sy) >= 150 and shade.all(axis=1).mean() > 0.95,
      len(by) >= 40 and by.mean() < sy.mean(),
      under_each, abs(sx.mean() - bx.mean()) < 15,
      ae, len(fy), (fy.min(), fy.max(), fx.min(), fx.max()), len(sy), (sy.min(), sy.max(), sx.min(), sx.max()),
      len(by), round(by.mean(), 1), round(sy.mean(), 1), cut)
