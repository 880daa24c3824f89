#!/usr/bin/python3
"""Rebuilds room actor records with struct, step by step, and compares them
byte for byte with build_room_actor_record as the world probe runs it.

A room actor record is a player model record made of a room character's
model blocks: the blocks and a terminator behind their length; one motion
list holding an empty motion block for the character's nodes; an empty
translation curve list; then one texture section per texture bundle offset
(the bundle copied up to and including its 32-byte end record, at most 4096
records, offset 0 an empty section), or a single empty section without
offsets.

Usage: actor_record_check.py <world-probe>
"""
import struct
import subprocess
import sys

END = 0xFFFFFFFF


def u32(v):
    return struct.pack("<I", v)


def motion_block(n):
    block = b"MTN" + bytes([0x80]) + struct.pack("<HHII", 16, n, 8 * n, END)
    block += struct.pack("<II", END, END) * n
    block += struct.pack("<III", 0, 1, 3)
    return block


def bundle_copy(room, start):
    at = start
    for _ in range(4096):
        (tag,) = struct.unpack_from("<I", room, at)
        if tag == END:
            assert at + 32 <= len(room)
            return room[start:at + 32]
        (payload,) = struct.unpack_from("<I", room, at + 4)
        assert at + 32 + payload <= len(room)
        at += 32 + payload
    return room[start:at]


def expected_record(room, blocks, n, offsets):
    blocks = blocks + u32(END)
    m = motion_block(n)
    motions = u32(len(m)) + m + u32(END)
    record = u32(len(blocks)) + blocks + u32(len(motions)) + motions + u32(4) + u32(END)
    if not offsets:
        record += u32(0)
    for offset in offsets:
        section = b"" if offset == 0 else bundle_copy(room, offset)
        record += u32(len(section)) + section
    return record


def pack(data):
    words = [len(data)]
    padded = data + bytes(-len(data) % 4)
    words += list(struct.unpack("<%dI" % (len(padded) // 4), padded))
    return words


def unpack(words):
    count = words[0]
    data = b"".join(struct.pack("<I", w) for w in words[1:])
    return data[:count]


def bundle(records, payloads=(0, 12, 300, 4)):
    """A stage texture bundle of image and palette records with payloads, then its end record."""
    out = b""
    for r in range(records):
        payload = payloads[r % len(payloads)]
        tag = b"TIM2" if r % 2 else b"PLI\0"
        out += tag + u32(payload) + bytes(range(24)) + bytes((r + k) & 0xFF for k in range(payload))
    return out + u32(END) + bytes(28)


def chunk(tag, size):
    data = tag + bytes((7 * k) & 0xFF for k in range(size))
    return u32(len(data)) + data


def cases():
    blocks = chunk(b"MASK", 40) + chunk(b"SKIN", 13) + chunk(b"MDL\x80", 100)
    room = bytes(64) + bundle(5) + bytes(7) + bundle(1)
    second = 64 + len(bundle(5)) + 7
    long_room = bytes(32) + b"".join(b"PLI\0" + u32(0) + bytes(24) for _ in range(4097)) + u32(END) + bytes(28)
    return [
        ("n = 0", room, blocks, 0, []),
        ("n = 1", room, blocks, 1, []),
        ("n = 30", room, blocks, 30, []),
        ("no model blocks", room, b"", 13, []),
        ("one bundle", room, blocks, 13, [64]),
        ("offset 0", room, blocks, 13, [0]),
        ("two bundles and an empty section", room, blocks, 13, [64, 0, second]),
        ("bundle of only its end record", room, blocks, 2, [len(room) - 32]),
        ("4097 records cut after 4096", long_room, blocks, 5, [32]),
    ]


def main():
    probe = sys.argv[1]
    requests = []
    for _, room, blocks, n, offsets in cases():
        words = pack(room) + pack(blocks) + [n, len(offsets)] + offsets
        requests.append("build_room_actor_record " + " ".join("%x" % w for w in words))
    done = subprocess.run([probe], input=("\n".join(requests) + "\n").encode(), stdout=subprocess.PIPE, check=True)
    lines = done.stdout.decode().splitlines()
    failures = 0
    for (name, room, blocks, n, offsets), line in zip(cases(), lines):
        if line == "?" or line.startswith("!"):
            print("%s: probe answered %s" % (name, line))
            failures += 1
            continue
        got = unpack([int(w, 16) for w in line.split()])
        want = expected_record(room, blocks, n, offsets)
        if got != want:
            first = next((k for k in range(min(len(got), len(want))) if got[k] != want[k]), min(len(got), len(want)))
            print("%s: %d bytes, expected %d; first difference at %d" % (name, len(got), len(want), first))
            failures += 1
    # The named cases of the record's layout, checked on the reference too.
    assert len(motion_block(30)) == 268
    assert expected_record(b"", b"", 3, [])[-12:] == u32(4) + u32(END) + u32(0)
    if len(lines) != len(requests) or failures:
        print("actor records: %d of %d cases differ" % (max(failures, len(requests) - len(lines)), len(requests)))
        return 1
    print("actor records: %d cases agree byte for byte" % len(requests))
    return 0


if __name__ == "__main__":
    sys.exit(main())
