#!/usr/bin/python3
"""Cooked movie files written from the format's table, for the movie tests.

    movie_file.py <out.rvv> <width> <height> <num> <den> <pictures> <rate> <audio-frames> [<tail-bytes>]

The header (magic "RVV1", width, height, the frame rate num / den, the
picture count, the audio rate, 2 channels, the audio frame count), the
soundtrack as interleaved 16-bit stereo frames of a 440 Hz tone (numpy), then
one packet per picture: its length and a baseline JPEG from PIL. Picture k is
a gradient with a bright box whose place moves with k, so that every picture
differs. Each packet is also written as <out>.<k>.jpg, so that ffmpeg can
decode the same bytes. <tail-bytes> zero bytes follow the last packet.
"""
import io
import struct
import sys

import numpy as np
from PIL import Image


def picture(width, height, k):
    y, x = np.mgrid[0:height, 0:width]
    rgb = np.zeros((height, width, 3), dtype=np.uint8)
    rgb[..., 0] = (x * 255 // max(1, width - 1)).astype(np.uint8)
    rgb[..., 1] = (y * 255 // max(1, height - 1)).astype(np.uint8)
    rgb[..., 2] = (40 + 7 * k) % 256
    bx, by = (k * 5) % max(1, width - 8), (k * 3) % max(1, height - 8)
    rgb[by:by + 8, bx:bx + 8] = (250, 250, 240)
    return Image.fromarray(rgb, "RGB")


def main():
    out = sys.argv[1]
    width, height, num, den, count, rate, frames = (int(v) for v in sys.argv[2:9])
    tail = int(sys.argv[9]) if len(sys.argv) > 9 else 0
    data = bytearray(b"RVV1")
    data += struct.pack("<8I", width, height, num, den, count, rate, 2, frames)
    t = np.arange(frames) / rate
    tone = np.round(np.sin(2 * np.pi * 440 * t) * 12000).astype("<i2")
    data += np.stack([tone, tone], axis=1).tobytes()
    for k in range(count):
        jpeg = io.BytesIO()
        # Full-resolution colour: the two decoders upsample subsampled
        # colour each in its own way.
        picture(width, height, k).save(jpeg, "JPEG", quality=92, subsampling=0)
        packet = jpeg.getvalue()
        open(f"{out}.{k}.jpg", "wb").write(packet)
        data += struct.pack("<I", len(packet)) + packet
    data += bytes(tail)
    open(out, "wb").write(data)


if __name__ == "__main__":
    main()
