#!/usr/bin/python3
"""Cross-check of the player record decoder.

Runs the probe, which writes a sample player record and prints the decoder's
rebased skin positions and its face after single-muscle expressions. This
script parses the same record on its own, straight from the byte layout
(sections, MDL node table, SKIN records, vertex chunks, MASK influences),
recomputes both results in float32 with numpy and compares them bit for bit.
"""
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

f32 = np.float32
NONE = 0xFFFFFFFF


def u8(b, o):
    return b[o]


def u16(b, o):
    return struct.unpack_from("<H", b, o)[0]


def u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def fl(b, o):
    return f32(struct.unpack_from("<f", b, o)[0])


def bits(x):
    return struct.unpack("<I", struct.pack("<f", float(x)))[0]


def model_blocks(rec):
    """The first MDL block, the SKIN payload before it and the MASK block."""
    end = 4 + u32(rec, 0)
    pos = 4
    model = skin = mask = None
    while pos < end:
        n = u32(rec, pos)
        if n == NONE:
            break
        block = rec[pos + 4:pos + 4 + n]
        pos += 4 + n
        if n == 0:
            continue
        magic = block[:4]
        if magic == b"MASK":
            mask = block
        elif magic == b"SKIN":
            if model is None:
                skin = block[4:]
        elif magic[:3] == b"MDL" and model is None:
            model = block
    return model, skin, mask


class Nodes:
    def __init__(self, model):
        self.model = model
        self.base = u16(model, 4)
        self.count = u16(model, 6)
        self.table = self.base + u32(model, 12)

    def at(self, n):
        return self.table + 52 * n

    def link(self, n, field):
        v = u32(self.model, self.at(n) + field)
        return -1 if v == NONE else (self.base + v - self.table) // 52

    def position(self, n):
        return [fl(self.model, self.at(n) + 8 + 4 * k) for k in range(3)]

    def preorder(self):
        order, stack = [], [0]
        while stack:
            n = stack.pop()
            while n >= 0:
                order.append(n)
                stack.append(self.link(n, 48))
                n = self.link(n, 44)
        return order

    def chunk(self, n):
        model_record = self.base + u32(self.model, self.at(n) + 4)
        return self.base + u32(self.model, model_record)


def rest_translations(nodes):
    """Translation rows of the translation-only walk: each node's matrix is its
    parent's translated by the node position, m12 = ((x*1 + y*0) + z*0) + m12."""
    t = [None] * nodes.count
    one, zero = f32(1), f32(0)

    def visit(n, parent):
        while n >= 0:
            x, y, z = nodes.position(n)
            t[n] = [f32(f32(f32(x * (one if k == 0 else zero)) + f32(y * (one if k == 1 else zero)))
                        + f32(z * (one if k == 2 else zero))) + parent[k] for k in range(3)]
            t[n] = [f32(v) for v in t[n]]
            visit(nodes.link(n, 44), t[n])
            n = nodes.link(n, 48)

    visit(0, [f32(0), f32(0), f32(0)])
    return t


def expected_skin(model, skin):
    nodes = Nodes(model)
    t = rest_translations(nodes)
    out = {}
    pos = 0
    for n in nodes.preorder():
        if u32(model, nodes.at(n)) & 0x20000000:
            continue
        flags = u32(skin, pos)
        pos += 4
        if flags:
            pos += 4  # group
        if not flags & 2:
            continue
        count = u32(skin, pos)
        pos += 4
        chunk = nodes.chunk(n)
        assert u8(model, chunk) == 0x33 and u16(model, chunk + 6) == count
        for j in range(count):
            bone = u32(skin, pos + 4 * j) >> 24
            p = [fl(model, chunk + 64 + 32 * j + 4 * k) for k in range(3)]
            out[(n, j)] = tuple(bits(f32(f32(p[k] + t[n][k]) - t[bone][k])) for k in range(3))
        pos += 4 * count
    return out


def face_influences(model, mask):
    nodes = Nodes(model)
    model_nodes = [n for n in nodes.preorder() if u32(model, nodes.at(n) + 4) != NONE]
    face_node = model_nodes[u8(mask, 52)]
    chunk = nodes.chunk(face_node)
    assert u8(model, chunk) == 51
    data, stride, count = chunk + 64, 32, u16(model, chunk + 6)
    entries = u32(mask, 16)
    unread = sum(u8(mask, 64 + 4 * e + 3) for e in range(entries))
    conn = 64 + 4 * entries + 4 * unread
    influences = []
    for e in range(entries):
        vertex, n = u16(mask, 64 + 4 * e), u8(mask, 64 + 4 * e + 2)
        links = []
        for _ in range(n):
            links.append((u32(mask, conn), fl(mask, conn + 4), fl(mask, conn + 8), fl(mask, conn + 12),
                          fl(mask, conn + 16)))
            conn += 20
        influences.append((vertex, links))
    return data, stride, count, influences


def expected_face(model, mask, muscle, value):
    data, stride, count, influences = face_influences(model, mask)
    points = {v: [fl(model, data + stride * v + 4 * k) for k in range(3)] for v in range(count)}
    params = np.zeros(32, dtype=np.float32)
    params[muscle] = value
    for vertex, links in influences:
        p = points[vertex]
        total = f32(0)
        d = [f32(0), f32(0), f32(0)]
        for m_index, dx, dy, dz, w in links:
            m = params[m_index]
            pull = f32(abs(m))
            total = f32(total + f32(pull * w))
            for k, dk in enumerate((dx, dy, dz)):
                d[k] = f32(d[k] + f32(f32(f32(m * dk) * pull) * w))
        if total != 0:
            p = [f32(p[k] + f32(d[k] / total)) for k in range(3)]
        points[vertex] = p
    return {v: tuple(bits(c) for c in points[v]) for v in range(count)}


def main():
    probe = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "record.bin")
        out = subprocess.run([probe, path], check=True, capture_output=True, text=True).stdout
        with open(path, "rb") as f:
            rec = f.read()
    model, skin, mask = model_blocks(rec)
    got_skin, got_face, keys = {}, {}, []
    for line in out.splitlines():
        w = line.split()
        if w[0] == "skin":
            got_skin[(int(w[1]), int(w[2]))] = tuple(int(x, 16) for x in w[3:6])
        elif w[0] == "key":
            keys.append((int(w[1]), struct.unpack("<f", struct.pack("<I", int(w[2], 16)))[0]))
            got_face[len(keys) - 1] = {}
        elif w[0] == "face":
            got_face[len(keys) - 1][int(w[2])] = tuple(int(x, 16) for x in w[3:6])

    failures = 0
    want_skin = expected_skin(model, skin)
    if set(want_skin) != set(got_skin):
        print("skin vertex sets differ:", sorted(set(want_skin) ^ set(got_skin)))
        failures += 1
    for key in sorted(want_skin):
        if want_skin[key] != got_skin.get(key):
            print("skin", key, "want", [hex(v) for v in want_skin[key]], "got", got_skin.get(key))
            failures += 1
    moved = 0
    for i, (muscle, value) in enumerate(keys):
        want = expected_face(model, mask, muscle, f32(value))
        base = expected_face(model, mask, 0, f32(0))
        moved += sum(1 for v in want if want[v] != base[v])
        if want != got_face[i]:
            print("face muscle", muscle, value, "want", want, "got", got_face[i])
            failures += 1
    print(f"{len(want_skin)} skin vertices, {len(keys)} expressions ({moved} moved vertices) checked")
    if len(want_skin) < 20 or moved < 4:
        print("too little was compared")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
