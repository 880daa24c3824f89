#!/usr/bin/python3
"""The movie player's frames judged against ffmpeg's decode of the same JPEG.

    movie_check.py <frame.png> <packet.jpg> <visible-columns> <ffmpeg>

ffmpeg decodes the packet to rgb24 (a decoder of its own); the reference is
that picture scaled into the frame's centred column of <visible-columns>
(nearest neighbour: column w * (j - bar) / a, row i * h / H), black beside
it. Every channel of the runtime's frame must lie within 3 of it.
"""
import subprocess
import sys

import numpy as np
from PIL import Image


def main():
    frame = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
    packet, visible, ffmpeg = sys.argv[2], int(sys.argv[3]), sys.argv[4]
    probe = Image.open(packet)
    w, h = probe.size
    raw = subprocess.run([ffmpeg, "-v", "error", "-i", packet, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         capture_output=True, check=True).stdout
    picture = np.frombuffer(raw, dtype=np.uint8).reshape(h, w, 3).astype(np.int32)
    height, width = frame.shape[:2]
    bar = (width - visible) // 2
    ref = np.zeros_like(frame)
    rows = np.arange(height) * h // height
    cols = np.arange(visible) * w // visible
    ref[:, bar:bar + visible] = picture[rows][:, cols]
    worst = int(np.abs(frame - ref).max())
    bars_black = not frame[:, :bar].any() and not frame[:, bar + visible:].any()
    print(f"worst {worst} bars {'black' if bars_black else 'not black'}")
    return 0 if worst <= 3 and bars_black else 1


if __name__ == "__main__":
    sys.exit(main())
