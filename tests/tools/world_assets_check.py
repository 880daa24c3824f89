#!/usr/bin/python3
"""Judges the textures orvek-world-assets wrote for one room.

Every picture of every stage texture bundle the room file's bundle table
names is decoded here with struct from the bundle's byte layout (the record
chain, the TIM2 picture header at record + 32, 4-bit indices low nibble
first or 8-bit indices, the table position with index bits 3 and 4
exchanged, the console alpha doubled). Each exported file must open in PIL
as a 32-bit uncompressed TGA stored top row first, and its pixels must be
those of one of the room's pictures (its first palette bank).

Usage: world_assets_check.py <room.RDT> <exported .tga> ...
"""
import struct
import sys

from PIL import Image

END = 0xFFFFFFFF


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def swap_bits_3_4(i):
    return (i & ~0x18) | (i & 0x08) << 1 | (i & 0x10) >> 1


def picture(b, p):
    """The first bank of the TIM2 record at p as (width, height, ARGB list)."""
    alpha_mode, raw = b[p + 44], struct.unpack_from("<H", b, p + 46)[0]
    table_size, image_size = u32(b, p + 164), u32(b, p + 168)
    image_type = b[p + 179]
    width, height = struct.unpack_from("<HH", b, p + 180)
    image_at = p + 288
    table_at = image_at + image_size
    banked = 5 <= b[p + 176] <= 8
    texels = []
    for t in range(width * height):
        if image_type == 5:
            index = b[image_at + t]
        else:
            index = b[image_at + t // 2] >> (4 * (t & 1)) & 15
        position = swap_bits_3_4(index) * 4
        assert position + 4 <= table_size, "index outside its table"
        entry = u32(b, table_at + position)
        if raw == 0:
            a = entry >> 24
            if banked and entry & 0xFFFFFF == 0:
                a = 0
            if alpha_mode == 2:
                a = ((a | a >> 4) + 1) >> 1
            elif alpha_mode == 6:
                a = (a + 1) >> 1
            entry = (entry & 0xFFFFFF) | min(2 * a, 255) << 24
        argb = (entry & 0xFF00FF00) | (entry & 0xFF) << 16 | (entry >> 16 & 0xFF)
        texels.append(argb)
    return width, height, texels


def bundle_pictures(b, at):
    out = []
    for _ in range(4096):
        tag = u32(b, at)
        if tag == END:
            break
        if b[at:at + 4] == b"TIM2":
            out.append(picture(b, at))
        at += 32 + u32(b, at + 4)
    return out


def room_pictures(b):
    """Every picture of every bundle in the room's texture-bundle table (its
    offset at byte 32; entries from its second word, ended by 0xFFFFFFFF)."""
    table = u32(b, 32)
    found = []
    for k in range(1, 4096):
        entry = u32(b, table + 4 * k)
        if entry == END:
            break
        if 0 < entry < len(b):
            try:
                found.extend(bundle_pictures(b, entry))
            except (struct.error, AssertionError):
                pass  # an entry that is no bundle of pictures
    return found


def exported(path):
    with open(path, "rb") as f:
        head = f.read(18)
    assert head[2] == 2, f"{path}: not an uncompressed true-colour TGA"
    assert head[16] == 32, f"{path}: {head[16]} bits a pixel"
    assert head[17] & 0x20, f"{path}: stored bottom row first"
    image = Image.open(path)
    assert image.mode == "RGBA", f"{path}: PIL reads {image.mode}"
    pixels = [a << 24 | r << 16 | g << 8 | bl for r, g, bl, a in image.getdata()]
    return image.width, image.height, pixels


def main():
    with open(sys.argv[1], "rb") as f:
        room = f.read()
    pictures = room_pictures(room)
    assert pictures, "the room holds no pictures"
    for path in sys.argv[2:]:
        if exported(path) not in pictures:
            print(f"{path}: pixels of no picture of the room")
            return 1
    print(f"{len(sys.argv) - 2} textures match the room's {len(pictures)} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
