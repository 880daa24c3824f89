#!/usr/bin/python3
"""Writes a tree of exported-form TGA textures (32-bit, uncompressed, top-left)
for timing orvek-texture-compress: usage make_texture_tree.py DIR COUNT [SEED].

Sizes are mixed up to 1024x1024, most textures small; pictures are blocks of
flat colour with noisy areas, so that both RLE packet kinds occur, and about a
third use at most 256 colours (the colour-mapped output path)."""
import os
import struct
import sys

import numpy as np

SIZES = [(1024, 1024, 0.02), (512, 512, 0.08), (512, 256, 0.05), (256, 256, 0.20), (128, 128, 0.25),
         (64, 64, 0.20), (32, 32, 0.10), (16, 8, 0.10)]


def picture(rng, w, h):
    block = int(rng.choice([1, 2, 4, 8, 16]))
    bw, bh = max(1, w // block), max(1, h // block)
    if rng.random() < 0.35:
        palette = rng.integers(0, 256, size=(int(rng.integers(2, 200)), 4), dtype=np.uint8)
        small = palette[rng.integers(0, len(palette), size=(bh, bw))]
    else:
        small = rng.integers(0, 256, size=(bh, bw, 4), dtype=np.uint8)
        small[..., 3] = 255
    img = np.repeat(np.repeat(small, block, axis=0), block, axis=1)[:h, :w]
    img = np.pad(img, ((0, h - img.shape[0]), (0, w - img.shape[1]), (0, 0)), mode='edge')
    return np.ascontiguousarray(img)


def main():
    root, count = sys.argv[1], int(sys.argv[2])
    rng = np.random.default_rng(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    weights = np.array([s[2] for s in SIZES])
    choices = rng.choice(len(SIZES), size=count, p=weights / weights.sum())
    total = 0
    for i, c in enumerate(choices):
        w, h, _ = SIZES[c]
        img = picture(rng, w, h)
        path = os.path.join(root, 'set%02d' % (i % 23), 'group%d' % (i % 5), '%04d.tga' % i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
        with open(path, 'wb') as f:
            f.write(header)
            f.write(img.tobytes())  # already blue, green, red, alpha order: the bytes are arbitrary
        total += 18 + w * h * 4
    print('%d textures, %d bytes' % (count, total))


if __name__ == '__main__':
    main()
