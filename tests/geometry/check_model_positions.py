"""Recomputes the triangle corners of a chunk model with numpy and compares
them with what the model decoder produced.

The model bytes are parsed here on their own: MDL header, 52-byte object
records, chunk models, vertex chunks (types 34 and 41) and type-64 strips.
Matrices follow the console library's row-vector convention (a point p maps
to p @ M, translation in row 3); every operation multiplies its elementary
matrix in from the left, so it acts on a point before everything already in
the matrix. Per object: translate, then rotate (about x, y, z applied to the
point in that order, or z, x, y with flag 0x20), then scale.

usage: check_model_positions.py <geometry-dump-model> <work directory>
"""
import math
import pathlib
import struct
import subprocess
import sys

import numpy as np

NONE = 0xFFFFFFFF
STRIDES = {34: 12, 41: 24}


def table_sin(units):
    """Sine of a 16-bit angle as the console reads it from its quarter-wave
    table of 16384 entries: the second and fourth quarters read the table
    backwards from its last entry, so they lag by one angle unit."""
    q = units & 0x3FFF
    index = 16383 - q if units & 0x4000 else q
    value = math.sin(index * 2.0 * math.pi / 65536.0)
    return -value if units & 0x8000 else value


def table_cos(units):
    q = units & 0x3FFF
    index = q if units & 0x4000 else 16383 - q
    value = math.sin(index * 2.0 * math.pi / 65536.0)
    return -value if ((units >> 14) ^ (units >> 15)) & 1 else value


def sin_cos(units):
    return table_sin(units & 0xFFFF), table_cos(units & 0xFFFF)


def rot_x(a):
    s, c = sin_cos(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]])


def rot_y(a):
    s, c = sin_cos(a)
    return np.array([[c, 0, -s, 0], [0, 1, 0, 0], [s, 0, c, 0], [0, 0, 0, 1]])


def rot_z(a):
    s, c = sin_cos(a)
    return np.array([[c, s, 0, 0], [-s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])


class Model:
    def __init__(self, data):
        self.data = data
        assert data[:3] == b"MDL", "not an MDL"
        assert data[3] & 0x80, "expected chunk models"
        self.base, self.count = struct.unpack_from("<HH", data, 4)
        (table,) = struct.unpack_from("<I", data, 12)
        self.table = self.base + table

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def object(self, index):
        at = self.table + 52 * index
        flags, model = struct.unpack_from("<II", self.data, at)
        translation = struct.unpack_from("<3f", self.data, at + 8)
        angles = struct.unpack_from("<3i", self.data, at + 20)
        scale = struct.unpack_from("<3f", self.data, at + 32)
        child, sibling = struct.unpack_from("<II", self.data, at + 44)
        return flags, model, translation, angles, scale, child, sibling

    def index_of(self, link):
        offset = self.base + link - self.table
        assert offset % 52 == 0
        return offset // 52

    def vertices(self, vlist):
        cache = {}
        at = self.base + vlist
        while self.data[at] != 255:
            kind = self.data[at]
            (length,) = struct.unpack_from("<H", self.data, at + 2)
            first, count = struct.unpack_from("<HH", self.data, at + 4)
            for q in range(count):
                cache[first + q] = struct.unpack_from("<3f", self.data, at + 8 + STRIDES[kind] * q)
            at += 4 + 4 * length
        return cache

    def strip_triangles(self, plist):
        out = []
        at = self.base + plist
        while self.data[at] != 255:
            kind = self.data[at]
            assert kind == 64, "only plain strips are expected here"
            (length,) = struct.unpack_from("<H", self.data, at + 2)
            (word,) = struct.unpack_from("<H", self.data, at + 4)
            cursor = at + 6
            for _ in range(word & 0x3FFF):
                (n,) = struct.unpack_from("<h", self.data, cursor)
                cursor += 2
                reversed_strip = n < 0
                indices = struct.unpack_from("<%dH" % abs(n), self.data, cursor)
                cursor += 2 * abs(n)
                for o in range(2, abs(n)):
                    a, b, c = indices[o - 2], indices[o - 1], indices[o]
                    if (o & 1) != int(reversed_strip):
                        a, b = b, a
                    out.append((a, b, c))
            at += 4 + 2 * length
        return out


def expected_triangles(model):
    triangles = []

    def walk(index, parent, depth):
        while True:
            flags, link, t, angles, s, child, sibling = model.object(index)
            m = parent.copy()
            if not flags & 1:
                m = np.array([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [t[0], t[1], t[2], 1]]) @ m
            if not flags & 2:
                ax, ay, az = angles
                if flags & 0x20:
                    m = rot_y(ay) @ m
                    m = rot_x(ax) @ m
                    m = rot_z(az) @ m
                else:
                    m = rot_z(az) @ m
                    m = rot_y(ay) @ m
                    m = rot_x(ax) @ m
            if not flags & 4:
                m = np.diag([s[0], s[1], s[2], 1.0]) @ m
            if link != NONE and not flags & 8:
                vlist, plist = struct.unpack_from("<II", model.data, model.base + link)
                cache = model.vertices(vlist)
                for corners in model.strip_triangles(plist):
                    points = [np.array(list(cache[i]) + [1.0]) @ m for i in corners]
                    triangles.append((index, [p[:3] for p in points]))
            if child != NONE and not flags & 0x10:
                walk(model.index_of(child), m, depth + 1)
            if sibling == NONE:
                return
            index = model.index_of(sibling)

    walk(0, np.identity(4), 0)
    return triangles


def main():
    program, work = sys.argv[1], pathlib.Path(sys.argv[2])
    subprocess.run([program, str(work)], check=True)
    model = Model((work / "model.mdl").read_bytes())
    expected = expected_triangles(model)
    decoded = []
    for line in (work / "triangles.txt").read_text().split("\n"):
        if line.strip():
            fields = line.split()
            values = [float(f) for f in fields[1:]]
            decoded.append((int(fields[0]), [np.array(values[k : k + 3]) for k in (0, 3, 6)]))
    assert len(expected) == len(decoded), "%d triangles expected, %d decoded" % (len(expected), len(decoded))
    assert len(expected) > 0
    worst = 0.0
    for n, ((obj_e, pts_e), (obj_d, pts_d)) in enumerate(zip(expected, decoded)):
        assert obj_e == obj_d, "triangle %d: object %d expected, %d decoded" % (n, obj_e, obj_d)
        for k in range(3):
            error = np.max(np.abs(pts_e[k] - pts_d[k]) / np.maximum(1.0, np.abs(pts_e[k])))
            worst = max(worst, error)
            assert error < 2e-6, "triangle %d corner %d: expected %s, decoded %s" % (n, k, pts_e[k], pts_d[k])
    objects = sorted({obj for obj, _ in expected})
    print("%d triangles of objects %s agree; worst relative error %.2e" % (len(expected), objects, worst))


if __name__ == "__main__":
    main()
