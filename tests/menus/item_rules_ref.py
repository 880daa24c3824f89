"""Judges item-run's geometry and walks with implementations of its own.

- euler_from_rotations over 1000 random angle triples: the angles must be the
  formula's on the console's sine table (within one unit) and, rotating about
  Z, then Y, then X, must give the transpose of the exact rotation about X,
  then Y, then Z (numpy, float64).
- The hide-mask walk over random object trees whose links may point at
  nothing, miss an object's start or run in cycles: the model bytes are
  written here from the item model layout, and a walker of its own says which
  objects the mask hides.
- next_obtained of the file folder for every mask, start file and step.
- The file folder's tabs after random key sequences: every corner recomputed
  from the folder's state and the model positions written here.
"""
import random
import struct
import subprocess
import sys

import numpy as np

RUN = sys.argv[1]
U = 2 * np.pi / 65536


def exact_sincos(a):
    return np.sin(a * U), np.cos(a * U)


def table_sincos(a):
    """The console's quarter-wave table: the second and fourth quarters read
    it mirrored, one unit off the exact angle."""
    a &= 0xFFFF
    q = a & 0x3FFF
    s = np.sin((16383 - q if a & 0x4000 else q) * U)
    c = np.sin((q if a & 0x4000 else 16383 - q) * U)
    return (-s if a & 0x8000 else s), (-c if ((a >> 14) ^ (a >> 15)) & 1 else c)


def rx(a, sincos=exact_sincos):
    s, c = sincos(a)
    return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])


def ry(a, sincos=exact_sincos):
    s, c = sincos(a)
    return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])


def rz(a, sincos=exact_sincos):
    s, c = sincos(a)
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def run(flag, text):
    out = subprocess.run([RUN, flag], input=text, capture_output=True, text=True, check=True)
    return out.stdout.splitlines()


def angle_close(a, b, tolerance=1):
    d = (a - b) % 65536
    return min(d, 65536 - d) <= tolerance


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


# --- euler_from_rotations
rng = random.Random(7615)
triples = [(rng.randrange(65536), rng.randrange(65536), rng.randrange(65536)) for _ in range(1000)]
triples += [(1000, 16384, 2000), (5, 49152, 700), (0, 0, 0)]
lines = run("--euler", "".join("%d %d %d\n" % t for t in triples))
check(len(lines) == len(triples), "euler: one line per triple")
K = 10430.381
for (x, y, z), line in zip(triples, lines):
    a = [int(v) for v in line.split()]
    t = table_sincos
    m = (rz(z, t) @ ry(y, t) @ rx(x, t)).T
    s = m[0][2]
    if abs(s) > 0.999999:
        want = (0, 0x4000 if s < 0 else 0xC000, int(np.arctan2(-m[1][0], m[1][1]) * K) & 0xFFFF)
    else:
        want = (int(np.arctan2(m[1][2], m[2][2]) * K) & 0xFFFF, int(np.arcsin(np.clip(-s, -1, 1)) * K) & 0xFFFF,
                int(np.arctan2(m[0][1], m[0][0]) * K) & 0xFFFF)
    if not 0.99999 < abs(s) < 0.9999999:  # near the branch, float and double may part
        check(all(angle_close(p, q) for p, q in zip(a, want)), "euler %s: %s, want %s" % ((x, y, z), a, want))
    back = rx(a[0]) @ ry(a[1]) @ rz(a[2])
    check(np.abs(back.T - (rz(z) @ ry(y) @ rx(x))).max() < 4e-3, "euler %s: rotation of %s" % ((x, y, z), a))

# --- item model bytes, from the layout: u32 length, the model at 4 with its
# data starting at 4 + base (u16 at 8), the object count (u16 at 10) and the
# object table offset from the data start (u32 at 16); 52-byte objects.
BASE = 16
TABLE = 32


def model_bytes(objects):
    """objects: (flags, (x, y, z), child link, sibling link) with links as raw u32."""
    data_start = 4 + BASE
    out = bytearray(data_start + TABLE + 52 * len(objects))
    struct.pack_into("<I", out, 0, len(out) - 4)
    out[4:8] = b"MDL\x80"
    struct.pack_into("<HH", out, 8, BASE, len(objects))
    struct.pack_into("<I", out, 16, TABLE)
    for i, (flags, pos, child, sibling) in enumerate(objects):
        at = data_start + TABLE + 52 * i
        struct.pack_into("<I", out, at, flags)
        struct.pack_into("<fff", out, at + 8, *pos)
        struct.pack_into("<III", out, at + 20, 0, 0, 0)
        struct.pack_into("<fff", out, at + 32, 1, 1, 1)
        struct.pack_into("<II", out, at + 44, child, sibling)
    return out.hex()


def link_to(index):
    return TABLE + 52 * index


def link_index(link, count):
    if link == 0xFFFFFFFF or link < TABLE or (link - TABLE) % 52 or (link - TABLE) // 52 >= count:
        return None
    return (link - TABLE) // 52


def walk_hidden(mask, children, siblings):
    hidden = set()
    if mask & 1:
        hidden.add(0)
    state = {"mask": mask & ~1, "bit": 2}
    seen = {0}

    def walk(first, depth):
        o = first
        while o is not None:
            if state["mask"] == 0 or depth > 256 or o in seen:
                return
            seen.add(o)
            if state["mask"] & state["bit"]:
                hidden.add(o)
                state["mask"] &= ~state["bit"]
            state["bit"] <<= 1
            walk(children[o], depth + 1)
            o = siblings[o]

    if state["mask"]:
        walk(children[0], 1)
    return sorted(hidden)


cases = []
for _ in range(400):
    n = rng.randint(1, 12)

    def random_link():
        r = rng.random()
        if r < 0.3:
            return 0xFFFFFFFF
        if r < 0.4:
            return link_to(rng.randrange(n)) + rng.choice([1, 26, 51])  # misses every object's start
        if r < 0.45:
            return link_to(n + rng.randrange(3))  # past the table
        return link_to(rng.randrange(n))  # may run back: a cycle

    objects = [(0, (0.0, 0.0, 0.0), random_link(), random_link()) for _ in range(n)]
    cases.append((rng.randrange(256), objects))
lines = run("--hide", "".join("%d %s\n" % (mask, model_bytes(objs)) for mask, objs in cases))
check(len(lines) == len(cases), "hide: one line per tree")
for (mask, objs), line in zip(cases, lines):
    n = len(objs)
    children = [link_index(o[2], n) for o in objs]
    siblings = [link_index(o[3], n) for o in objs]
    want = walk_hidden(mask, children, siblings)
    got = [int(v) for v in line.split()[1:]]
    check(got == want, "hide mask %d, children %s, siblings %s: %s, want %s" % (mask, children, siblings, got, want))

# --- next_obtained
lines = run("--next", "")
check(len(lines) == 256 * 8 * 2, "next: every mask, start and step")
for line in lines:
    mask, start, step, found, file = (int(v) for v in line.split())
    obtained = [(mask >> f) & 1 for f in range(8)]
    if obtained[start]:
        want = (1, start)
    else:
        f = start
        want = (0, start)
        for _ in range(7):
            f = (f + step) % 8
            if obtained[f]:
                want = (1, f)
                break
    check((found, file) == want, "next mask %d start %d step %d: %s, want %s" % (mask, start, step, (found, file), want))

# --- the folder's tabs
folder_of_object = {1: 0, 2: 2, 3: 1}
scene_cases = []
for _ in range(60):
    mask = rng.randrange(1 << 24) | 1
    keys = "".join(rng.choice("cbnprl--") for _ in range(rng.randint(0, 40)))
    positions = [(0.0, 0.0, 0.0)] + [tuple(rng.uniform(-3, 3) for _ in range(3)) for _ in range(3)]
    objects = [(0, p, 0xFFFFFFFF, 0xFFFFFFFF) for p in positions]
    scene_cases.append((mask, keys or "-", positions, model_bytes(objects)))
lines = run("--scene", "".join("%d %s %s\n" % (m, k, h) for m, k, _, h in scene_cases))
check(len(lines) == len(scene_cases), "scene: one line per case")
for (mask, keys, positions, _), line in zip(scene_cases, lines):
    words = line.split()
    folder, file, lid, fixed = (int(v) for v in words[1:5])
    flags_a = int(words[5], 16)
    turns = [int(v) for v in words[6:9]]
    hidden = [int(v) for v in words[10:14]]
    count = int(words[15])
    rest = words[16:]
    want_tris = []
    for k in (1, 2, 3):
        f = folder_of_object[k]
        current = f == folder
        shown = current or not (flags_a & 0x20)
        check(hidden[k] == (0 if shown else 1), "scene %s: object %d hidden %d" % (keys, k, hidden[k]))
        if not shown:
            continue
        origin = np.array(positions[k]) @ ry(turns[k - 1], table_sincos) @ rx(fixed, table_sincos)
        turn = ry(lid, table_sincos) if current else np.eye(3)
        for j in range(8):
            if not (mask >> (f * 8 + j)) & 1:
                continue
            v, w = 1.2 - 0.35 * j, 0.04 - 0.02 * j
            c = [np.array(p) @ turn + origin for p in ((0, v, w), (0, v + 0.2, w), (1.2, v + 0.2, w), (1.2, v, w))]
            colour = 0xFFC0C0C0 if current and j == file else 0xFF808080
            want_tris.append((colour, (c[0], c[1], c[2])))
            want_tris.append((colour, (c[0], c[2], c[3])))
    check(count == len(want_tris), "scene %s: %d triangles, want %d" % (keys, count, len(want_tris)))
    for t, (colour, corners) in enumerate(want_tris[:count]):
        got = rest[t * 10:(t + 1) * 10]
        check(int(got[0], 16) == colour, "scene %s: triangle %d colour %s" % (keys, t, got[0]))
        xyz = np.array([float(v) for v in got[1:]]).reshape(3, 3)
        check(np.abs(xyz - np.array(corners)).max() < 2e-4, "scene %s: triangle %d %s, want %s" % (keys, t, xyz, corners))

if failures:
    print("\n".join(failures[:40]))
    print("%d failures" % len(failures))
    sys.exit(1)
print("ok: %d euler triples, %d trees, %d next cases, %d folder scenes" % (len(triples), len(cases), 256 * 16,
                                                                        len(scene_cases)))
