#!/usr/bin/python3
"""A second transcription of the spawned sprites, written from their tables.

  flash <file>: the muzzle flash's parts (corners through the node matrix,
                the offset and the turns, with numpy) and their UVs, images
                and blends.
  cells <file>: the flying and animated sprites' cells and corner colours,
                frame by frame, from the tables and the cell and fade rules.
"""
import math
import struct
import sys

import numpy as np


def f32(bits):
    return struct.unpack("<f", struct.pack("<I", int(bits)))[0]


# The console sine table: a quarter wave of 16384 entries.
SINE = [np.float32(math.sin(i * float(np.float32(2 * math.pi / 65536)))) for i in range(16384)]


def sin16(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[16383 - q if a & 0x4000 else q]
    return -v if a & 0x8000 else v


def cos16(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = SINE[q if a & 0x4000 else 16383 - q]
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


def rot(axis, a):
    s, c = float(sin16(a)), float(cos16(a))
    r = np.identity(4)
    if axis == "x":
        r[1, 1], r[1, 2], r[2, 1], r[2, 2] = c, s, -s, c
    elif axis == "y":
        r[0, 0], r[0, 2], r[2, 0], r[2, 2] = c, -s, s, c
    else:
        r[0, 0], r[0, 1], r[1, 0], r[1, 1] = c, s, -s, c
    return r


def translate(x, y, z):
    t = np.identity(4)
    t[3, :3] = (x, y, z)
    return t


AKPAL = [[0, 0, 1], [0, 1, 1]]
UVINFO = [
    [(0.625, 0, 0.0625, 0.0625), (0.796875, 0.0625, 0.09375, 0.0625), (0.96875, 0.125, 0.03125, 0.09375)],
    [(0.21875, 0.1875, 0.0625, 0.0625), (0, 0.1875, 0.09375, 0.0625), (0.65625, 0.34375, 0.0625, 0.125)],
    [(0.546875, 0, 0.0625, 0.0625), (0.90625, 0.0625, 0.09375, 0.0625), (0.921875, 0.125, 0.03125, 0.09375)],
    [(0.296875, 0.1875, 0.0625, 0.0625), (0.109375, 0.1875, 0.09375, 0.0625), (0.71875, 0.34375, 0.0625, 0.125)],
]


def rect_uv(r, mirrored):
    u, v, w, h = r
    us = (u + w, u, u + w, u) if mirrored else (u, u + w, u, u + w)
    return list(zip(us, (v, v, v + h, v + h)))


def flash_parts(typ, mdlver, b, ax, ay, az, lo, node):
    m = node
    m = translate(*lo) @ m
    m = rot("x", ax) @ m
    m = rot("y", ay) @ m
    m = rot("z", az) @ m
    d = 0.2 if mdlver != 0 else 0.0
    block = UVINFO[min(2 * (mdlver if 0 <= mdlver <= 1 else 0) + b, 3)]
    parts = []

    def part(angle, corners, uv, image, dst):
        pts = []
        for c in corners:
            v = np.array([*c, 0.0]) @ rot("z", angle) if angle else np.array([*c, 0.0])
            p = np.array([v[0], v[1], v[2], 1.0]) @ m
            pts.append(p[:3])
        parts.append((image, 8, dst, pts, uv))

    a, c = -0.25 - d, 0.25 + d
    part(0, [(a, a, 0.3), (a, c, 0.3), (c, a, 0.3), (c, c, 0.3)], rect_uv(block[0], False), AKPAL[0][b], 10)
    e, f = -0.45 - d, 0.45 + d
    part(0, [(e, 0, 0), (e, 0, 1.5), (f, 0, 0), (f, 0, 1.5)], rect_uv(block[1], True), AKPAL[0][b], 10)
    part(0, [(0, e, 0), (0, e, 1.5), (0, f, 0), (0, f, 1.5)], rect_uv(block[1], True), AKPAL[0][b], 10)
    g, h, k = -1 - d, -0.2 - d, 0.2 + d
    n, step = (4, 0x4000) if typ == 2 or mdlver != 0 else (6, 10922)
    for i in range(n):
        part(i * step, [(g, h, 0.3), (g, k, 0.3), (0, h, 0), (0, k, 0)], rect_uv(block[2], False), AKPAL[1][b], 6)
        part(i * step, [(g, 0, 0.1 - d), (g, 0, 0.5 + d), (0, 0, h), (0, 0, k)], rect_uv(block[2], False),
             AKPAL[1][b], 6)
    return parts


def judge_flash(path):
    lines = open(path).read().split("\n")
    frames = 0
    i = 0
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words:
            continue
        assert words[0] == "flash", words
        typ, mdlver, b, ax, ay, az = map(int, words[1:7])
        lo = [f32(x) for x in words[7:10]]
        node = np.array([f32(x) for x in words[10:26]], dtype=float).reshape(4, 4)
        count = int(words[26])
        want = flash_parts(typ, mdlver, b, ax, ay, az, lo, node)
        assert count == len(want), (count, len(want))
        for p in want:
            got = lines[i].split()
            i += 1
            assert got[0] == "part"
            image, src, dst = map(int, got[1:4])
            assert (image, src, dst) == p[:3], (got[1:4], p[:3])
            vals = [f32(x) for x in got[4:]]
            for k in range(4):
                x, y, z, u, v = vals[5 * k:5 * k + 5]
                assert np.allclose([x, y, z], p[3][k], atol=1e-4), ((x, y, z), p[3][k])
                assert abs(u - p[4][k][0]) < 1e-6 and abs(v - p[4][k][1]) < 1e-6, ((u, v), p[4][k])
        frames += 1
    print("flash frames", frames)


# ---- Cells ----

WHITE = 0xFFFFFFFF


def grid(k, p, q, n):
    return p * (k % n), q * (k // n)


def cell(u, v, w, h):
    return (u, u + w, v, v + h)


def cdiv(a, b):
    """C integer division (towards zero)."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


E203 = [(0, 0), (128, 0), (0, 128), (128, 128)]
E209 = [(0, 0, 16, 16), (16, 0, 16, 16), (32, 0, 24, 24), (0, 16, 32, 32), (0, 48, 32, 32), (0, 80, 32, 32),
        (0, 112, 32, 32), (32, 24, 40, 40), (32, 64, 40, 40), (72, 0, 48, 48), (120, 0, 48, 48), (72, 48, 56, 56),
        (128, 48, 56, 56), (192, 0, 64, 64), (192, 64, 64, 64), (192, 128, 64, 64), (192, 192, 64, 64),
        (48, 112, 72, 72), (120, 112, 72, 72), (48, 184, 72, 72), (120, 184, 72, 72)]
E216A = [(9, 24, 7, 6), (9, 24, 7, 6), (81, 32, 15, 14), (1, 0, 23, 22), (25, 0, 23, 22), (49, 0, 23, 22),
         (73, 0, 23, 22), (1, 24, 23, 22), (25, 24, 23, 22), (49, 24, 31, 30), (97, 0, 31, 30), (129, 0, 39, 38),
         (169, 0, 39, 38), (209, 0, 39, 38)]
E216B = [(1, 96, 7, 6), (9, 96, 7, 6), (1, 104, 15, 14), (17, 96, 23, 22), (41, 96, 23, 22), (65, 96, 23, 22),
         (89, 96, 31, 30), (121, 96, 31, 30), (1, 56, 39, 38), (41, 56, 39, 38), (81, 56, 39, 38),
         (121, 56, 39, 38), (161, 56, 39, 38), (201, 56, 39, 38)]
E216C = [(48 * k % 240, 145 + 48 * (k // 5), 48, 47) for k in range(10)]
E239 = [(16, 0), (0, 16), (16, 16), (32, 0), (64, 0), (96, 0), (128, 0), (160, 0), (192, 0), (224, 0), (0, 32),
        (48, 32), (96, 32), (0, 80)]
E225 = [
    [(0, 64, 16, 16), (0, 40, 24, 24), (24, 40, 32, 32), (56, 40, 40, 40), (96, 40, 40, 40), (0, 0, 40, 40),
     (40, 0, 40, 40), (80, 0, 40, 40), (120, 0, 40, 40), (160, 0, 40, 40), (200, 0, 40, 40)],
    [(16 + 32 * k, 80, 32, 32) for k in range(7)] + [(16, 112, 32, 32), (48, 112, 32, 32)],
    [(84, 116, 8, 8), (96, 116, 20, 24), (116, 116, 20, 24), (136, 116, 24, 24), (160, 116, 24, 24),
     (184, 116, 24, 24), (208, 112, 32, 32)] + [(40 * k, 144, 40, 40) for k in range(6)],
    [(60, 184, 24, 24), (84, 184, 24, 24), (108, 184, 32, 32), (140, 184, 32, 32), (0, 216, 32, 32)]
    + [(32 + 40 * k, 216, 40, 40) for k in range(5)],
]
E232 = {0: [(0, 0), (40, 0), (80, 0), (120, 0), (160, 0), (200, 0), (0, 40), (40, 40), (80, 40), (120, 40)],
        1: [(0, 80), (40, 80), (80, 80), (120, 80), (160, 80), (200, 80), (0, 120), (40, 120), (80, 120),
            (120, 120)]}


def fade(ct0, ct1):
    return ((255 - cdiv(ct0 * 255, ct1)) & 0xFF) << 24 | 0xFFFFFF


def packed_cells(n, special=None):
    cells = [(64 * (k % 4), 48 * (k // 4)) for k in range(n)]
    if special:
        cells[special[0]] = special[1]
    return cells


def expected(id_, typ, mdlver, lkono, sz, sy, event, frames):
    """Per frame: None for a frame not shown (with whether the work lives), or
    ((left, right, top, bottom) in texels, colour)."""
    out = []
    HID, DEAD = ("hidden",), ("dead",)
    for f in range(frames):
        r = None
        if id_ == 203:
            ct1 = int(60 / sz) if typ == 1 else int(30 / sz)
            u, v = E203[mdlver]
            if f >= ct1:
                r = DEAD
            else:
                r = (cell(u, v, 127, 127), fade(f, ct1) if typ == 1 else WHITE)
        elif id_ == 207:
            if f >= 24:
                r = DEAD
            else:
                u, v = grid(f, 48, 48, 5)
                r = ((u, u + 47, v + 47, v) if typ & 1 else cell(u, v, 47, 47), WHITE)
        elif id_ == 209:
            r = DEAD if f >= 21 else (cell(*E209[f]), WHITE)
        elif id_ == 216:
            table = [E216A, E216B, E216C][typ % 6 % 3]
            if f >= len(table):
                r = DEAD
            else:
                u, v, w, h = table[f]
                r = (cell(u, v, w - 1, h - 1), 0xFF404040)
        elif id_ == 227:
            if f == 0:
                k = typ * 6
            elif f < event:
                k = typ * 6 + f % 6
            elif f == event:
                k = 12
            elif f <= event + 12:
                k = 13 + (f - event - 1)
            else:
                k = None
            r = DEAD if k is None else (cell(*grid(k, 48, 48, 5), 47, 47), WHITE)
        elif id_ == 237:
            r = HID if f >= 15 else (cell(*grid(f + 1, 64, 64, 4), 63, 63), WHITE)
        elif id_ == 239:
            k = mdlver + f
            ct0 = k + 1
            if ct0 >= 15:
                r = DEAD
            else:
                size = 16 if ct0 <= 3 else 32 if ct0 <= 10 else 48
                d = int(16 * sy)
                d -= cdiv(ct0 * d, 15)
                e = min(max(d, 0), 255)
                a = {11: 3 * e // 4, 12: 2 * e // 4, 13: e // 4}.get(k, e)
                u, v = E239[ct0 - 1]
                r = (cell(u, v, size, size), a << 24 | 0xFFFFFF)
        elif id_ == 249:
            if f == 0:
                r = (cell(0, 0, 55, 55), WHITE)
            elif f >= lkono:
                r = HID
            else:
                ct1 = (16 * (f - 1) + 16) // lkono
                r = (cell(*grid(ct1, 56, 56, 4), 55, 55), WHITE)
        elif id_ == 205:
            n = int(sz)
            k = f // n if f < 14 * n else 14 + (f - 14 * n) % 2
            r = (cell(*grid(k, 80, 32, 3), 79, 31), WHITE)
        elif id_ in (210, 211, 212):
            count, colour, loop = {210: (20, WHITE, False), 211: (10, WHITE, False), 212: (16, 0x80FFFFFF, True)}[id_]
            cells = packed_cells(count, (18, (128, 144)) if id_ == 210 else None)
            if f >= count and not loop:
                r = HID
            else:
                u, v = cells[f % count]
                r = ((u, u + 63, v, v + 47), colour)
        elif id_ == 213:
            r = (cell(80 * (f % 3), 60 * ((typ - 1) % 3), 79, 59), WHITE)
        elif id_ == 225:
            rows = E225[typ]
            if f >= len(rows):
                r = DEAD
            else:
                u, v, w, h = rows[f]
                r = ((u, u + w - 1, v, v + h - 1), WHITE)
        elif id_ == 232:
            if f >= 10:
                r = DEAD
            else:
                u, v = E232[typ & 1][f]
                r = (cell(u, v, 39, 39), WHITE)
        elif id_ == 233:
            n = int(max(sz, 1))
            r = HID if f >= 4 * n else (cell(0, 32 * (f // n), 223, 32), WHITE)
        elif id_ == 234:
            n = int(sz)
            loop = 0 if typ & 1 else 6
            if f == 0:
                k = loop
            elif f < event:
                k = loop + f % 6
            elif f == event:
                k = 12
            else:
                ct0 = f - event
                k = None if ct0 >= 13 * n else 12 + ct0 // n
            r = DEAD if k is None else (cell(*grid(k, 48, 48, 5), 47, 47), WHITE)
        elif id_ == 235:
            colour = [WHITE, 0xFFFF0000, 0xFF0000FF][((typ - 1) // 12) % 3]
            row = ((typ - 1) // 2) % 6
            if typ & 1:
                n = int(max(sz, 1))
                ct1 = (f % n) * 3 // n
                lr = (60 * ct1, 60 * ct1 + 59)
            else:
                lr = (180, 239)
            r = ((lr[0], lr[1], 40 * row + 39, 40 * row), colour)
        elif id_ == 244:
            n = int(max(sz, 1))
            set_b = ((typ - 1) >> 2) & 1
            frames_of = 3 if set_b else 2
            size = 32 if set_b else 48
            ct1 = ((f + 1) % n) * frames_of // n
            r = (cell(size * ct1, 196 if set_b else 136, size, size), WHITE)
        else:
            raise SystemExit("no transcription of %d" % id_)
        out.append(r)
        if r == DEAD:
            break
    return out


def judge_cells(path):
    cases = []
    for line in open(path):
        w = line.split()
        if not w:
            continue
        if w[0] == "case":
            cases.append((list(map(int, w[1:5])) + [f32(w[5]), f32(w[6]), int(w[7])], []))
        else:
            cases[-1][1].append(w[1:])
    bad = 0
    for head, frames in cases:
        id_, typ, mdlver, lkono, sz, sy, event = head
        want = expected(id_, typ, mdlver, lkono, sz, sy, event, len(frames))
        if len(want) != len(frames):
            print("case", head, "frames", len(frames), "want", len(want))
            bad += 1
            continue
        for f, (got, exp) in enumerate(zip(frames, want)):
            shown, alive = int(got[1]), int(got[2])
            if exp[0] in ("hidden", "dead"):
                ok = shown == 0 and alive == (1 if exp[0] == "hidden" else 0)
            else:
                uv = [f32(x) * 256.0 for x in got[3:7]] if shown else []
                ok = shown == 1 and alive == 1 and all(abs(a - b) < 1e-3 for a, b in zip(uv, exp[0])) \
                    and int(got[7]) == exp[1]
            if not ok:
                print("case", head, "frame", f, "got", got, "want", exp)
                bad += 1
                break
    print("cell cases", len(cases))
    if bad:
        raise SystemExit("%d cases differ" % bad)


if __name__ == "__main__":
    {"flash": judge_flash, "cells": judge_cells}[sys.argv[1]](sys.argv[2])
