#!/usr/bin/python3
"""The furnished sample rooms as the runtime draws them, judged with PIL and
numpy against the pictures their room files carry:

    furnished_room_shots.py <room.RDT> <shot.bmp> <no-player.bmp> [...]

Each room's bundle ends with its floor, wall and prop pictures (TIM2
records: 8-bit indices into a 32-bit colour table whose positions swap bits
3 and 4). Every frame must be built and lit: many colours, no one colour
over much of it, neither dark nor washed out; its floor (the bottom rows)
textured, and nearer in tint to its own floor picture than to any other
room's given; its upper half drawn (walls and props), not the flat clear
colour behind an empty room. The same tick without the player shows where
the player stands: the pixels that differ, but for the shadow's (the floor
darkened evenly in every channel), make a figure far taller than wide,
wholly inside the frame.
"""
import struct
import sys

import numpy as np
from PIL import Image

END = 0xFFFFFFFF


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def swap_bits_3_4(i):
    return (i & ~0x18) | (i & 0x08) << 1 | (i & 0x10) >> 1


def picture(b, p):
    """The texels of the TIM2 record at p as an (n, 3) array of RGB."""
    assert b[p:p + 4] == b"TIM2", "no picture at %d" % p
    table_size, image_size = u32(b, p + 164), u32(b, p + 168)
    width, height = struct.unpack_from("<HH", b, p + 180)
    image_at = p + 288
    table_at = image_at + image_size
    texels = []
    for t in range(width * height):
        position = swap_bits_3_4(b[image_at + t]) * 4
        assert position + 4 <= table_size, "index outside its table"
        entry = u32(b, table_at + position)
        texels.append((entry & 0xFF, entry >> 8 & 0xFF, entry >> 16 & 0xFF))
    return np.array(texels, dtype=np.float64)


def room_pictures(path):
    """The pictures of the room's own bundle, the first entry of its bundle table (after its count)."""
    b = open(path, "rb").read()
    p = u32(b, u32(b, 32) + 4)
    pictures = []
    while u32(b, p) != END:
        pictures.append(picture(b, p))
        p += 32 + u32(b, p + 4)
    return pictures


def tint(rgb):
    """Mean colour over its sum: the tint whatever the light's strength."""
    mean = rgb.reshape(-1, 3).mean(axis=0)
    return mean / mean.sum()


def judge(name, frame, floors, own):
    h, w, _ = frame.shape
    assert (w, h) == (640, 480), (name, w, h)
    flat = frame.reshape(-1, 3)
    colours, counts = np.unique(flat, axis=0, return_counts=True)
    luminance = flat @ np.array([0.299, 0.587, 0.114])
    print("%s: %d colours, the commonest %.3f of the frame, luminance %.1f"
          % (name, len(colours), counts.max() / len(flat), luminance.mean()))
    assert len(colours) >= 1000, "%s: %d colours" % (name, len(colours))
    assert counts.max() < 0.2 * len(flat), "%s: one colour covers much of the frame" % name
    assert 35 < luminance.mean() < 200, "%s: too dark or too bright" % name
    floor = frame[h * 5 // 6:].astype(np.float64)
    floor_luminance = floor.reshape(-1, 3) @ np.array([0.299, 0.587, 0.114])
    assert floor_luminance.std() > 4, "%s: the floor is flat" % name
    distances = [np.abs(tint(floor) - tint(f)).sum() for f in floors]
    print("%s: floor tint distances %s" % (name, " ".join("%.3f" % d for d in distances)))
    assert int(np.argmin(distances)) == own, "%s: the floor is nearer another room's floor picture" % name
    upper = frame[:h // 2].reshape(-1, 3)
    _, upper_counts = np.unique(upper, axis=0, return_counts=True)
    assert upper_counts.max() < 0.5 * len(upper), "%s: the upper half is mostly one colour" % name


def judge_player(name, frame, without):
    d = without - frame
    shadow = np.all(d >= 0, axis=2) & (d.max(axis=2) - d.min(axis=2) <= 2)
    body = np.any(frame != without, axis=2) & ~shadow
    ys, xs = np.nonzero(body)
    assert len(ys) >= 500, "%s: the player shows in %d pixels" % (name, len(ys))
    height, width = ys.max() - ys.min(), xs.max() - xs.min()
    print("%s: the player %d pixels, %d high and %d wide" % (name, len(ys), height, width))
    assert height > 1.5 * width, "%s: the player is no standing figure" % name
    assert ys.min() > 0 and ys.max() < 479 and xs.min() > 0 and xs.max() < 639, "%s: the player leaves the frame" % name


def main():
    args = sys.argv[1:]
    assert args and len(args) % 3 == 0, __doc__
    rooms = [args[k:k + 3] for k in range(0, len(args), 3)]
    floors = []
    for room, _, _ in rooms:
        pictures = room_pictures(room)
        assert len(pictures) >= 3, "%s: %d pictures" % (room, len(pictures))
        floors.append(pictures[-3])
    for own, (room, shot, no_player) in enumerate(rooms):
        frame = np.asarray(Image.open(shot).convert("RGB"), dtype=np.int32)
        judge(shot, frame, floors, own)
        judge_player(shot, frame, np.asarray(Image.open(no_player).convert("RGB"), dtype=np.int32))


if __name__ == "__main__":
    main()
