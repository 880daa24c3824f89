#!/usr/bin/python3
"""An independent reader and writer of snapshot files, typed from the format
tables: the 2104-byte save record at offset 16, the host block after the room
name, the optional two-player block and the CRC-32 of zlib last.

  snapshot_image.py read FILE          prints the fields, one "name value" a line
  snapshot_image.py write FORMAT P2 FILE  writes the pattern image of that format
"""
import struct
import sys
import zlib

# The save record: (name, struct code, count), offsets checked below.
SAVEFILE = [
    ("version", "I", 1), ("save_count", "I", 1), ("player", "B", 1), ("stage", "B", 1), ("room", "B", 1),
    ("variant", "B", 1), ("spawn", "B", 1), ("camera", "B", 1), ("floor", "B", 1), ("reserved_15", "B", 1),
    ("game_mode", "I", 1), ("bank1", "I", 32), ("bank7", "I", 16), ("bank9", "I", 16), ("bank3", "I", 32),
    ("bank2", "I", 16), ("bank8", "I", 8), ("items", "I", 384), ("status", "I", 4), ("x", "f", 1), ("y", "f", 1),
    ("z", "f", 1), ("facing", "I", 1), ("weapons", "B", 4), ("hp", "h", 4), ("enemy_slots", "I", 1),
    ("game_time", "I", 1), ("play_time", "I", 1), ("item20", "h", 1), ("retry", "h", 1), ("reserved_2096", "H", 1),
    ("reserved_2098", "H", 1), ("reserved_2100", "I", 1),
]
OFFSETS = {"save_count": 4, "player": 8, "floor": 14, "game_mode": 16, "bank1": 20, "bank7": 148, "bank9": 212,
           "bank3": 276, "bank2": 404, "bank8": 468, "items": 500, "status": 2036, "x": 2052, "facing": 2064,
           "weapons": 2068, "hp": 2072, "enemy_slots": 2080, "game_time": 2084, "play_time": 2088, "item20": 2092,
           "retry": 2094, "reserved_2096": 2096, "reserved_2100": 2100}
SAVEFILE_FORMAT = "<" + "".join(f"{n}{c}" for _, c, n in SAVEFILE)
assert struct.calcsize(SAVEFILE_FORMAT) == 2104


def layout_offsets():
    at, out = 0, {}
    for name, code, count in SAVEFILE:
        out[name] = at
        at += struct.calcsize("<" + code) * count
    return out


for name, offset in OFFSETS.items():
    assert layout_offsets()[name] == offset, name


def fmt(v):
    if isinstance(v, float):
        return repr(v)
    return str(v)


def read(path):
    data = open(path, "rb").read()
    assert data[:8] == b"ORVKSNAP"
    body, crc = data[:-4], struct.unpack_from("<I", data, len(data) - 4)[0]
    print("crc_ok", int(zlib.crc32(body) == crc))
    print("size", len(data))
    form, size = struct.unpack_from("<II", body, 8)
    print("format", form)
    print("savefile_size", size)
    values = struct.unpack_from(SAVEFILE_FORMAT, body, 16)
    at = 0
    for name, _, count in SAVEFILE:
        chunk = values[at:at + count]
        at += count
        print(name, " ".join(fmt(v) for v in chunk))
    p = 2120
    (length,) = struct.unpack_from("<I", body, p)
    p += 4
    print("room_name", body[p:p + length].decode("latin-1"))
    p += length
    (model,) = struct.unpack_from("<I", body, p)
    p += 4
    print("player_model", model)
    for bank in ("bank11", "bank12", "bank15", "bank16"):
        words = struct.unpack_from("<32I", body, p)
        p += 128
        print(bank, " ".join(map(str, words)))
    message, weapon, exchange, start_hp = struct.unpack_from("<4I", body, p)
    p += 16
    print("host_words", message, weapon, exchange, start_hp)
    print("flags", *body[p:p + 3])
    p += 3
    if form >= 2:
        print("sound_case", body[p])
        p += 1
    if form == 3:
        present = body[p]
        p += 1
        print("player2", present)
        if present:
            mode, model2 = body[p], body[p + 1]
            (hp,) = struct.unpack_from("<I", body, p + 2)
            status, weapon2 = body[p + 6], body[p + 7]
            items = struct.unpack_from("<16I", body, p + 8)
            p += 72
            print("player2_block", mode, model2, hp, status, weapon2, " ".join(map(str, items)))
    print("left", len(body) - p)


def write(form, two_player, path):
    """The pattern image: every field holds a value derived from its place."""
    values = []
    for name, code, count in SAVEFILE:
        seed = sum(name.encode())
        for i in range(count):
            if name == "version":
                values.append(10)
            elif name == "player":
                values.append(2)
            elif code == "f":
                values.append({"x": 12.5, "y": -3.25, "z": 1024.0}[name])
            elif code == "B":
                values.append((seed + i) & 0xFF)
            elif code in "hH":
                values.append(-1234 - i if code == "h" else 4321)
            else:
                values.append((seed * 0x01000193 + i * 0x9E3779B1) & 0xFFFFFFFF)
    record = struct.pack(SAVEFILE_FORMAT, *values)
    name = b"RM_1020.RDX"
    out = b"ORVKSNAP" + struct.pack("<II", form, 2104) + record
    out += struct.pack("<I", len(name)) + name + struct.pack("<I", 13)
    out += b"".join(struct.pack("<I", 0x11000000 * (b + 1) + i) for b in range(4) for i in range(32))
    out += struct.pack("<4I", 281, 5, 0xABCDEF01, 200) + bytes([1, 0, 9])
    if form >= 2:
        out += bytes([11])
    if form == 3:
        out += bytes([1 if two_player else 0])
        if two_player:
            out += bytes([2, 12]) + struct.pack("<I", 75) + bytes([3, 4])
            out += struct.pack("<16I", *[0x00010000 * (i + 1) + i for i in range(16)])
    out += struct.pack("<I", zlib.crc32(out))
    open(path, "wb").write(out)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        write(int(sys.argv[2]), sys.argv[3] == "1", sys.argv[4])
