#!/usr/bin/python3
"""Checks the shared routines' wall and floor caches against Python's struct.

The probe prints each world record (the 60-byte working form: flags, shape,
direction, floor, attribute, six floats, four tags) beside what the cache
slots handed out; this script decodes both and rebuilds the expected output
from the record's fields on its own.
"""
import struct
import subprocess
import sys

WALL = struct.Struct("<IIIiIffffff4I")
COMPACT = struct.Struct("<BBBbIffffff4B")
ORVEK = struct.Struct("<IIIiffffff4BI")


def fail(message):
    print(message)
    sys.exit(1)


def widened_record(w):
    flags, shape, direction, floor, attribute = w[0:5]
    floats = w[5:11]
    tags = w[11:15]
    return (flags, shape, attribute, floor) + tuple(floats) + tuple(t & 0xFF for t in tags) + (direction & 0xFF,)


def main():
    out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=False)
    if out.returncode != 0:
        fail(f"probe failed with {out.returncode}: {out.stderr}")
    counts = {}
    for line in out.stdout.splitlines():
        kind, a, b = line.split(" ", 2)
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "past":
            answer, data = b.split(" ")
            if answer != "0" or set(data) != {"c", "d"}:
                fail(f"read at the cache's length, slot {a}: {b}")
            continue
        w = WALL.unpack(bytes.fromhex(a))
        got = bytes.fromhex(b)
        flags, shape, direction, floor, attribute = w[0:5]
        floats = w[5:11]
        tags = w[11:15]
        if kind == "wall":
            expected = COMPACT.pack(flags & 0xFF, shape & 0xFF, direction & 0xFF,
                                    struct.unpack("<b", bytes([floor & 0xFF]))[0], attribute, *floats,
                                    *(t & 0xFF for t in tags))
        elif kind == "floor":
            expected = ORVEK.pack(*widened_record(w))
        elif kind == "packed":
            # Through the packed form: the leading words keep their low byte,
            # the floor its sign.
            low = struct.unpack("<b", bytes([floor & 0xFF]))[0]
            expected = ORVEK.pack(flags & 0xFF, shape & 0xFF, attribute, low, *floats,
                                  *(t & 0xFF for t in tags), direction & 0xFF)
        elif kind == "back":
            expected = WALL.pack(flags, shape, direction & 0xFF, floor, attribute, *floats,
                                 *(t & 0xFF for t in tags))
        else:
            fail(f"unknown line {kind}")
        if got != expected:
            fail(f"{kind}: record {a}\n got      {got.hex()}\n expected {expected.hex()}")
    if counts.get("wall", 0) != 48 or counts.get("floor", 0) != 30 or counts.get("past", 0) != 2:
        fail(f"unexpected line counts {counts}")
    print(f"checked {counts}")


main()
