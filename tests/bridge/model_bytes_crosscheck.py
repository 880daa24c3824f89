#!/usr/bin/python3
"""gkEne13_ScaleModel, enemy_model_block and en53_patch_model_ambient against numpy.

The probe scales object 0 of a model the MDL builder wrote. This script walks
the model bytes itself from their layout (base u16 at 4, object count u16 at
6, object table u32 at 12; object word 1 its first part record; part word 0
its 64-byte mesh header with the vertex count u16 at 6, then 32-byte vertices
with triples at 0 and 16; part word 1 the data block) and scales the
vertices in float32 with numpy: the private copy must equal that byte for
byte, the data block must be where the layout puts it, and the ambient patch
of object 1's block (node 0's first child) must match a walker of the packet
table written here: 2-byte types 0-5, 4-byte types 8 and 9, others 4 + 2L,
byte 5 of types 18/22 and byte 9 of types 19/23 set, end word 255.
"""
import struct
import subprocess
import sys

import numpy as np

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)


def part_record(model, obj):
    base = struct.unpack_from("<H", model, 4)[0]
    table = base + struct.unpack_from("<I", model, 12)[0]
    part = struct.unpack_from("<I", model, table + 52 * obj + 4)[0]
    return base, base + part


def run(scale, value):
    out = subprocess.run([sys.argv[1]] + [repr(s) for s in scale] + [str(value)], capture_output=True, text=True)
    if out.returncode != 0:
        print(f"probe failed with {out.returncode}: {out.stderr}")
        sys.exit(1)
    lines = out.stdout.splitlines()
    model, copy = bytes.fromhex(lines[0]), bytes.fromhex(lines[1])
    block_at, block_size = (int(x) for x in lines[2].split())
    patched_ok = int(lines[3])
    patched = bytes.fromhex(lines[4])

    base, part = part_record(model, 0)
    mesh = base + struct.unpack_from("<I", model, part)[0]
    n = struct.unpack_from("<H", model, mesh + 6)[0]
    expected = bytearray(model)
    vertices = np.frombuffer(model, dtype="<f4", count=8 * n, offset=mesh + 64).reshape(n, 8).copy()
    factor = np.array(scale, dtype=np.float32)
    vertices[:, 0:3] *= factor
    vertices[:, 4:7] *= factor
    expected[mesh + 64:mesh + 64 + 32 * n] = vertices.astype("<f4").tobytes()
    check(len(copy) == len(model), f"scale {scale}: copy of {len(copy)} bytes, model of {len(model)}")
    diff = [i for i in range(min(len(copy), len(expected))) if copy[i] != expected[i]]
    check(not diff, f"scale {scale}: {len(diff)} bytes differ, first at {diff[:1]}")

    data = base + struct.unpack_from("<I", model, part + 4)[0]
    check(block_at == data and block_size == len(model) - data,
          f"block at {block_at} of {block_size} bytes, want {data} of {len(model) - data}")

    _, child_part = part_record(model, 1)
    child_block = base + struct.unpack_from("<I", model, child_part + 4)[0]
    want_ok = patch_ambient(expected, child_block, len(expected), value & 0xFF)
    check(patched_ok == want_ok, f"patch of {value}: {patched_ok}, want {want_ok}")
    check(patched == bytes(expected), f"patch of {value}: the copy differs from the walker's")


def patch_ambient(buf, at, end, value):
    while True:
        if at + 2 > end:
            return 0
        kind = buf[at]
        if kind == 255 and buf[at + 1] == 0:
            return 1
        if kind <= 5:
            size = 2
        elif kind in (8, 9):
            size = 4
        else:
            if at + 4 > end:
                return 0
            count = struct.unpack_from("<h", buf, at + 2)[0]
            if count < 0:
                return 0
            size = 4 + 2 * count
        if at + size > end:
            return 0
        if kind in (18, 22):
            if size < 6:
                return 0
            buf[at + 5] = value
        elif kind in (19, 23):
            if size < 10:
                return 0
            buf[at + 9] = value
        at += size


def main():
    for scale, value in [((2.0, 2.0, 2.0), 9), ((0.5, -1.0, 3.25), 2), ((1.0, 1.0, 1.0), 0), ((1e-3, 7.0, -0.0), 1)]:
        run(scale, value)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
