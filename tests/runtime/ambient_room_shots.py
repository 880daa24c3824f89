#!/usr/bin/python3
"""RM_0140's frame with and without its effects.

  ambient_room_shots.py strip <room.RDT> <out.RDT>
      writes the room with the flag word of every room-effect record set to
      0 (the table at the u32 of H + 20, its count at H + 148, H the u32 at
      byte 16, 68-byte records, the flag word first): the same room whose
      sprites never run, its table and its scripts' effect slots kept.
  ambient_room_shots.py judge <room.RDT> <carriers> <with.bmp> <without.bmp>
      reads the pictures of the last <carriers> bundles of the room's
      texture-bundle table (TIM2 records, 8-bit indices into a 32-bit colour
      table) and checks with PIL that the frames differ where the sprites
      stand and that the changed pixels moved toward the sheets' colours.
"""
import struct
import sys

from PIL import Image

END = 0xFFFFFFFF


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def swap_bits_3_4(i):
    return (i & ~0x18) | (i & 0x08) << 1 | (i & 0x10) >> 1


def picture_colours(b, p):
    """The colours of the TIM2 record at p that are drawn (alpha above a third)."""
    table_size, image_size = u32(b, p + 164), u32(b, p + 168)
    width, height = struct.unpack_from("<HH", b, p + 180)
    image_at = p + 288
    table_at = image_at + image_size
    colours = set()
    for t in range(width * height):
        position = swap_bits_3_4(b[image_at + t]) * 4
        assert position + 4 <= table_size, "index outside its table"
        entry = u32(b, table_at + position)
        alpha = min(2 * (entry >> 24), 255)
        if alpha >= 0x50:
            colours.add((entry & 0xFF, entry >> 8 & 0xFF, entry >> 16 & 0xFF))
    return colours


def carrier_colours(b, carriers):
    table = u32(b, 32)
    entries = []
    for k in range(1, 4096):
        entry = u32(b, table + 4 * k)
        if entry in (0, END):  # the table's end: its room bundle, then the actors' and the effects'
            break
        entries.append(entry)
    colours = set()
    for at in entries[-carriers:]:
        assert b[at:at + 4] == b"TIM2", "a carrier's entry is no picture"
        colours |= picture_colours(b, at)
    return colours


def strip(src, dst):
    b = bytearray(open(src, "rb").read())
    header = u32(b, 16)
    table, count = u32(b, header + 20), u32(b, header + 148)
    assert count > 0, "the room has no effects"
    for k in range(count):
        struct.pack_into("<I", b, table + 68 * k, 0)
    open(dst, "wb").write(b)


def judge(room, carriers, with_path, without_path):
    colours = sorted(carrier_colours(open(room, "rb").read(), int(carriers)))
    assert len(colours) >= 100, "%d sheet colours" % len(colours)
    a = Image.open(with_path).convert("RGB")
    b = Image.open(without_path).convert("RGB")
    assert a.size == b.size == (640, 480), (a.size, b.size)
    pa, pb = a.load(), b.load()

    def nearest(c):
        return min((c[0] - p[0]) ** 2 + (c[1] - p[1]) ** 2 + (c[2] - p[2]) ** 2 for p in colours)

    changed = toward = 0
    for y in range(0, 480, 2):
        for x in range(0, 640, 2):
            ca, cb = pa[x, y], pb[x, y]
            if max(abs(ca[k] - cb[k]) for k in range(3)) <= 8:
                continue
            changed += 1
            toward += nearest(ca) < nearest(cb)
    total = 320 * 240
    print("changed %.3f toward %.3f" % (changed / total, toward / max(changed, 1)))
    assert changed > 0.03 * total, "the sprites change too little of the frame"
    assert toward > 0.8 * changed, "the changed pixels do not carry the sheets' colours"


if sys.argv[1] == "strip":
    strip(sys.argv[2], sys.argv[3])
else:
    judge(*sys.argv[2:6])
