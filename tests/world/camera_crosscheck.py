#!/usr/bin/python3
"""Cross-checks floor levels, the fog table and the cut clip tables against
independent float32 models.

- floor_level: random 32-entry height tables with zeros, NaN and infinities,
  heights on, around and between the entries;
- fog: the generator's density split (frexp, the density byte), the entry
  depths w(j), the count c, the spline H and the 255 - 255 v mapping, in
  float32 in the order the rules give, bit-exact, over the generator's edge
  cases and random near and far values; refusals must give the same text;
- the five clip lookups against a transcription of the built-in tables:
  every listed record, unlisted keys, stages 10 and above, negative stages,
  the forced range.

- event camera flights: the four keyframe tables rebuilt from the keys (20
  entries, the leading copy, chaining through the link, angles summed over
  16-bit differences), then per tick the Catmull-Rom position, the angles
  times 182.04445 kept in 16 bits, the field of view, the fog values and the
  clamped fog colour, for a three-key chained flight and a self-linked one
  (floats within 1e-4, integers exact);
- the eye camera moving in over n = 1, 4 and 8 frames against an int16
  model, including a turn across 0x8000;
- light types 13 and 101 against the console cosine table.

Usage: camera_crosscheck.py <world-probe>
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from math_crosscheck import F, K_ANGLE, U32, Probe  # noqa: E402

RNG = np.random.default_rng(0xF06C)
FAILURES = []


def fbits(x):
    return int(np.array([x], dtype=F).view(U32)[0])


def ibits(x):
    return int(x) & 0xFFFFFFFF


def as_f32(word):
    return np.array([word], dtype=U32).view(F)[0]


def same(a, b):
    a, b = F(a), F(b)
    return (np.isnan(a) and np.isnan(b)) or fbits(a) == fbits(b)


def check(name, inputs, got, want):
    if got != want:
        FAILURES.append("%s %s: got %s, want %s" % (name, inputs, got, want))


class Answers:
    """Raw probe lines, so that refusals ("! text") can be compared too."""

    def __init__(self, probe):
        self.probe = probe
        self.pending = []

    def ask(self, op, words, judge):
        handle = self.probe.add(op, [words])
        self.pending.append((handle, judge))

    def judge(self):
        self.probe.run()
        for (start, _), judge in self.pending:
            line = self.probe.lines[start]
            if line == "?":
                raise SystemExit("probe does not know: " + self.probe.requests[start].split()[0])
            judge(line)


# --- floor levels ---------------------------------------------------------------

def floor_level(table, y):
    level = 0
    for k in range(31):
        h = F(table[k])
        if (h != F(0) or k - 2 == 0) and F(y) >= h:
            level = k - 2
    return level


def floor_cases(answers):
    odd = [0.0, -0.0, np.nan, np.inf, -np.inf, -500.0, 3000.0, 6000.0]
    for case in range(400):
        table = np.zeros(32, dtype=F)
        if case % 4:
            filled = RNG.random(32) < 0.6
            table = np.where(filled, RNG.integers(-8, 40, 32) * F(250), F(0)).astype(F)
            table[RNG.random(32) < 0.05] = F(np.nan)
        ys = [table[RNG.integers(0, 32)], F(RNG.integers(-2000, 10000)), F(odd[case % len(odd)])]
        ys.append(np.nextafter(F(table[RNG.integers(0, 32)]), F(-np.inf)))
        for y in ys:
            words = [fbits(h) for h in table] + [fbits(y)]
            want = floor_level(table, y)
            answers.ask("floor_level", words,
                        lambda line, t=table, y=y, want=want: check(
                            "floor_level", (list(t), y), int(line.split()[0], 16), ibits(want)))
    # The Part's own examples.
    table = np.zeros(32, dtype=F)
    table[3], table[4] = 3000, 6000
    for y, want in ((2999.9, 0), (3000.0, 1), (7000.0, 2), (np.nan, 0)):
        answers.ask("floor_level", [fbits(h) for h in table] + [fbits(y)],
                    lambda line, y=y, want=want: check("floor_level example", y, int(line.split()[0], 16),
                                                      ibits(want)))


# --- fog table ------------------------------------------------------------------

def fog_reference(n, f):
    """Entries and density, or the refusal text."""
    n, f = F(n), F(f)
    if not (np.isfinite(n) and np.isfinite(f)):
        return "fog generation: nonfinite camera parameters"
    if n < F(-65535.0):
        density = F(65536.0)
    else:
        m, e = np.frexp(F(-f))
        m, e = F(m), int(e)
        if not (f < F(0) and 1 <= e <= 31):
            return "fog generation: unsupported density exponent/sign"
        b = int(m * F(65536.0)) >> 8
        density = F(np.ldexp(F(1.0) + F(b - 128) / F(128.0), e - 1))
    scaled = bool(f / F(256.0) > n)
    g = F(-f) if scaled else F(1.0)
    j = np.arange(128)
    w = (2.0 ** (j // 16)).astype(F) * ((16 + j % 16).astype(F) / F(16.0))
    with np.errstate(all="ignore"):
        t = (g / w).astype(F)
        c = int(np.count_nonzero(t >= -n))
        v = np.zeros(128, dtype=F)
        if not scaled:
            v = t.copy()
        elif c == 1:
            v[0] = F(1.0)
        elif c >= 2:
            h = F(f + t[c - 1])
            v[:c] = F(1.0) - (t[:c] + f) / h
        entries = (F(255.0) - (F(255.0) * v).astype(F)).astype(F)
    if not np.all(np.isfinite(entries)):
        return "fog generation: nonfinite table entry"
    return list(entries) + [density]


def fog_judge(n, f):
    want = fog_reference(n, f)

    def judge(line):
        if isinstance(want, str):
            check("fog refusal", (n, f), line, "! " + want)
            return
        if line.startswith("!"):
            FAILURES.append("fog %s: refused with %r" % ((n, f), line))
            return
        got = [as_f32(int(x, 16)) for x in line.split()]
        if len(got) != 129 or not all(same(a, b) for a, b in zip(got, want)):
            bad = [k for k, (a, b) in enumerate(zip(got, want)) if not same(a, b)][:4]
            FAILURES.append("fog %s: entries %s differ (got %s want %s)" %
                            ((n, f), bad, [got[k] for k in bad], [want[k] for k in bad]))
    return judge


def fog_cases(answers):
    edge = [(-100000.0, -1000.0), (-100000.0, 10.0), (-100000.0, -1e30), (-65535.0, -1000.0),
            (-10.0, 0.0), (-10.0, -0.0), (-10.0, 5.0), (-1000.0, -1000.0), (-10.0, -1000.0), (-1.0, -1000.0),
            (-950.0, -1000.0), (-999.0, -1000.0), (-20.0, -10.0), (-10.0, np.inf), (np.nan, -1000.0),
            (-10.0, -np.inf), (-10.0, -0.75), (-0.1, -1.0), (-10.0, -2.0 ** 31), (-10.0, -(2.0 ** 31 - 128)),
            (-10.0, -1e-40), (5.0, -1000.0), (0.0, -1.0), (-1e-3, -65536.0), (-3.9, -1000.0), (-3.90625, -1000.0),
            (-1e30, -1e30), (-40000.0, -3e38)]
    for n, f in edge:
        answers.ask("fog", [fbits(n), fbits(f)], fog_judge(n, f))
    for _ in range(600):
        f = -F(10.0 ** RNG.uniform(-1, 9))
        n = -F(10.0 ** RNG.uniform(-2, 6)) if RNG.random() < 0.9 else F(RNG.uniform(-5, 5))
        answers.ask("fog", [fbits(n), fbits(f)], fog_judge(n, f))


# --- cut clip tables --------------------------------------------------------------
# Transcribed from the tables of the camera cut rules: "stage: room/cut near-far"
# (a third key after a colon), several cuts or keys joined by commas.

CUT_DEPTH = """
0: 0/1 10-1000; 1/0 1.5-20000; 1/1 1.01-20000; 2/4 4-20000; 10/1 8.72-20000; 10/2 5-20000; 16/2 6-20000
1: 2/6 10-1000; 4/0 10-1000; 4/1 22-20000; 5/1 20-20000; 11/2 10-20000
2: 2/0 10-1000; 2/2 10-1000; 3/2 3.12-20000; 4/0 10-2000; 5/1 10-1000
3: 7/0 3.5-20000; 8/5 1-20000; 10/8 9-20000; 15/1 1-600
4: 0/2 4-20000; 4/1 22-20000; 4/2 22-20000; 4/3 15-20000
5: 0/1 10-1000; 1/0 1.1-20000; 51/2 10-20000
6: 0/1 44-20000; 3/0 1-1000; 3/1 1.4-20000; 4/0 20-20000; 9/2 25.5-1000; 9/3 25.5-1000
7: 9/1 15-20000; 15/1 10-20000; 16/3 10-20000
8: 0/2 4-20000
9: 0/1 44-20000; 3/0 1-20000; 3/1 1-20000; 4/0 20-20000; 5/1 10-1000; 5/2 10-20000; 8/2 11.33-20000; 12/1 3.4-20000; 14/0 10-20000; 14/2 12-20000; 15/3 4-1000; 22/0 5-20000
"""

CUT_RECT = """
0: 7/6 1024-960; 9/0,2 1024-960; 15/0 1740-1740
1: 0/1 1024-960; 6/1 1024-960
3: 8/7 1024-960; 12/3 1024-960; 16/1 1024-960
5: 54/7 1024-960; 63/3 1024-960; 66/1 1024-960; 68/1 1024-960
6: 3/0,1 1024-960; 9/0,1 1024-960
7: 3/3:1 1024-960; 7/5 1024-960; 8/3,4 1024-960; 9/1 1024-960; 20/1 1024-960; 22/1 1024-960
9: 3/0,1,2 1024-960; 5/0,1,2,3 1740-1740; 12/1,2 1740-1740; 15/3,8 1024-960; 18/1 1740-1740; 32/8:0 1024-960; 32/8:1 1024-960
"""

EVENT_RECT = """
3: 15/3 -320--240
5: 0/0:1 1024-960
6: 10/24,30 1024-960
9: 28/7 1024-960; 29/0 -320--240; 35/45 1024-960
"""

EVENT_DEPTH = """
0: 2/1 24-5000; 2/4 25-20000; 2/12 9-20000; 3/3,23 1-20000; 3/29 10-20000; 5/1 1-20000
1: 0/8:2 1-20000; 0/33:2 10-20000; 2/5 1-20000; 2/8 4-20000; 2/11 1-20000; 2/15 1.9-20000; 2/17 1-20000; 2/34 1.1-20000; 5/16 20-20000; 5/20,21,23 1-20000; 5/29 1.5-20000; 12/13:2 1-20000
2: 3/12 5-20000; 4/8 1-20000; 5/0 1-20000; 5/1 10-20000; 5/7,8 1-20000; 5/19 1.8-20000; 5/20,22 1-20000
3: 0/3,5,7,31,40 1-20000; 1/2 1-20000; 2/9 1.01-5000; 8/7 1-20000; 10/18 1-20000; 10/21 1.7-20000; 13/28 20.8-20000; 14/7 5-20000; 14/8 1.1-20000; 23/11 1-20000; 24/4,5,6 1-20000; 24/9 60-20000; 24/11 1.5-20000; 24/28 26-20000
4: 1/8 10-1000; 4/3 20-20000
5: 0/1:1 1-20000; 0/9:1 10-20000; 0/11:1 60-20000; 0/17:1 20-20000; 0/19:1 10-20000; 0/21:1 1-20000; 1/26 1.56-20000; 1/30 1.2-20000; 1/32 1.01-20000
6: 0/10 10-20000; 0/8 1-20000; 0/40 44-20000; 4/17,18,20,21,35 1-20000; 5/13:1 1.2-20000; 6/7 1-20000; 10/16 1.1-20000; 10/17 5-20000; 10/19 1-20000; 10/30 1.01-20000; 10/32 550-20000
7: 7/0 1-20000; 7/1 5-20000; 7/4 20-20000; 7/15 1.5-20000; 7/26 1-20000; 8/2 1.01-20000; 10/5 1-20000; 24/2 1-20000
8: 3/0 1.01-20000; 3/4 35-20000; 3/9 1.1-20000
9: 5/2,4,8 1-20000; 5/14 10-20000; 5/34 1-20000; 9/4 1.1-20000; 9/6 27-20000; 9/16 35-8000; 9/28 125-20000; 9/43 1-20000; 9/58 5-20000; 9/61 30-20000; 16/0 10-1000; 28/10 1.01-170; 28/34 2-183; 29/3 1.2-20000; 32/41:1 1.01-20000; 34/13 150-20000; 34/27 1-20000; 35/11 10-20000; 35/20 1-20000; 35/26 1.01-20000; 35/41 1.2-20000; 35/48 1-20000; 37/33,62 1-20000
"""


def parse_table(text):
    """(stage, room, third, key) -> (a, b), first record winning."""
    table = {}
    for line in text.strip().splitlines():
        stage, rest = line.split(":", 1)
        for item in rest.split(";"):
            where, values = item.split()
            room, keys = where.split("/")
            third = 0
            if ":" in keys:
                keys, third = keys.split(":")
            a, b = values.split("-", 1) if not values.startswith("-") else ("-" + values[1:].split("-", 1)[0],
                                                                              values[1:].split("-", 1)[1])
            for key in keys.split(","):
                table.setdefault((int(stage), int(room), int(third), int(key)), (F(a), F(b)))
    return table


def lookup(table, stage, room, third, key):
    for (s, r, t, k), values in table.items():
        if s == stage and r == room and k == key and (third is None or t == third):
            return values
    return None


def rect_of(found):
    if found is None:
        return [F(320), F(240), F(2047), F(2047)]
    a, b = found
    if a < 0 and b < 0:
        return [F(320), F(240), F(-a / F(2)), F(-b / F(2))]
    return [a, b, F(2047), F(2047)]


def table_cases(answers):
    cut_depth, cut_rect = parse_table(CUT_DEPTH), parse_table(CUT_RECT)
    event_depth, event_rect = parse_table(EVENT_DEPTH), parse_table(EVENT_RECT)

    def ask(op, args, want):
        words = [fbits(a) if isinstance(a, (float, np.floating)) else ibits(a) for a in args]

        def judge(line, op=op, args=args, want=want):
            got = [as_f32(int(x, 16)) for x in line.split()]
            if len(got) != len(want) or not all(same(g, w) for g, w in zip(got, want)):
                FAILURES.append("%s %s: got %s, want %s" % (op, args, got, want))
        answers.ask(op, words, judge)

    def stage_room_keys(table):
        keys = set(table)
        for (s, r, t, k) in list(table):
            keys |= {(s, r, t, k + 1), (s, r, t + 1, k), (s, r + 1, t, k), (s + 10, r, t, k), (-1 - s, r, t, k)}
        for _ in range(200):
            keys.add((int(RNG.integers(-2, 13)), int(RNG.integers(0, 70)), int(RNG.integers(0, 3)),
                      int(RNG.integers(0, 64))))
        return sorted(keys)

    def in_stages(stage):
        return 0 <= stage <= 9

    for (s, r, t, k) in stage_room_keys(cut_depth):
        found = lookup(cut_depth, s, r, None, k) if in_stages(s) else None
        for forced in (0, 1):
            want = [F(1), F(20000)] if forced else list(found or (F(2), F(20000)))
            ask("cut_depth_row", [s, r, k, forced], want)
    for (s, r, t, k) in stage_room_keys(cut_rect):
        ask("cut_rect2", [s, r, k], rect_of(lookup(cut_rect, s, r, None, k) if in_stages(s) else None))
    for (s, r, t, k) in stage_room_keys(event_depth):
        found = lookup(event_depth, s, r, t, k) if in_stages(s) else None
        for bank12 in (0, 0x200, 0xFFFFFDFF):
            default = (F(2), F(20000)) if bank12 & 0x200 else (F(1), F(99))
            ask("event_depth", [s, r, t, k, bank12], list(found or default))
    for (s, r, t, k) in stage_room_keys(event_rect):
        ask("cut_rect", [s, r, t, k], rect_of(lookup(event_rect, s, r, t, k) if in_stages(s) else None))
    for bank12 in (0, 0x200, 0x201, 0xFFFFFDFF):
        for bank11 in (0, 0x40, 0xBF):
            saved = (F(RNG.uniform(1, 50)), F(RNG.uniform(100, 30000)))
            want = (F(1), F(99)) if not bank12 & 0x200 else ((F(1), F(20000)) if bank11 & 0x40 else saved)
            ask("cut_depth", [saved[0], saved[1], bank12, bank11], list(want))


# --- event camera flights -------------------------------------------------------

DEG = F(360.0) / F(65536.0)
TO_UNITS = F(182.04445)


def i16(v):
    return ((int(v) + 0x8000) & 0xFFFF) - 0x8000


def trunc_f(x):
    x = float(x)
    if math.isnan(x):
        return 0
    return int(max(min(x, 2.0**31 - 1), -2.0**31))


def key_pointers(cameras, index):
    cam = cameras[index]
    keys = cam["keys"]
    walk = [(index, k) for k in range(len(keys))]
    if cam["link"]:
        walk += [(cam["link"] - 1, k) for k in range(len(cameras[cam["link"] - 1]["keys"]))]
    first = (index, len(keys) - 1) if cam["link"] == index + 1 else (index, 0)
    return [first] + [walk[min(i - 1, len(walk) - 1)] for i in range(1, 20)]


def tables(cameras, index):
    ptrs = key_pointers(cameras, index)
    key = lambda p: cameras[p[0]]["keys"][p[1]]
    pos = np.array([[key(p)["x"], key(p)["y"], key(p)["z"]] for p in ptrs], dtype=F)
    raw = lambda p: [i16(key(p)["a"][k]) for k in range(3)]
    ang = np.zeros((20, 3), dtype=F)
    ang[0] = [F(v) * DEG for v in raw(ptrs[0])]
    running = raw((index, 0))
    previous = list(running)
    for i in range(1, 20):
        ang[i] = [F(v) * DEG for v in running]
        if i + 1 < 20 and ptrs[i + 1] != ptrs[i]:
            nxt = raw(ptrs[i + 1])
            running = [r + i16(n - q) for r, n, q in zip(running, nxt, previous)]
            previous = nxt
    fov = np.array([[F(i16(key(p)["fov"])) * DEG, key(p)["fa"], key(p)["fb"]] for p in ptrs], dtype=F)
    col = np.array([[(key(p)["c"] >> 16) & 255, (key(p)["c"] >> 8) & 255, key(p)["c"] & 255] for p in ptrs], dtype=F)
    return pos, ang, fov, col


def catmull(table, k, t):
    t = F(t)
    s = F(t * t)
    c = F(s * t)
    w0 = F(F(F(s * F(2)) - c) - t)
    w1 = F(F(F(c * F(3)) - F(s * F(5))) + F(2))
    w2 = F(F(F(s * F(4)) - F(c * F(3))) + t)
    w3 = F(c - s)
    p = table[k:k + 4]
    return [F(F(F(F(w0 * p[0][j]) + F(w1 * p[1][j])) + F(w2 * p[2][j])) + F(w3 * p[3][j])) * F(0.5)
            for j in range(3)]


def flight_model(cameras, ticks):
    index, keyframe, tick, finished, restart = 0, 0, 0, False, True
    tabs = None
    rows = []
    for _ in range(ticks):
        if restart:
            tick, restart = 0, False
            tabs = tables(cameras, index)
        cam = cameras[index]
        pose = None
        if finished:
            pose = (keyframe, F(0))
        else:
            n = cam["keys"][keyframe]["frames"]
            t = F(0) if n == 0 else F(F(tick) / F(n))
            pose = (keyframe, t)
        k, t = pose
        p = catmull(tabs[0], k, t)
        a = catmull(tabs[1], k, t)
        f = catmull(tabs[2], k, t)
        c = catmull(tabs[3], k, t)
        colour = 0
        for v in c:
            colour = (colour << 8) | trunc_f(min(max(float(v), 0.0), 255.0))
        angles = [i16(trunc_f(F(v * TO_UNITS))) for v in a]
        fov = trunc_f(F(f[0] * TO_UNITS))
        if not finished:
            tick += 1
            if tick >= n:
                keyframe, tick = keyframe + 1, 0
                count = len(cam["keys"])
                if keyframe + 1 >= count and cam["link"] == 0:
                    keyframe, finished = count - 1, True
                elif keyframe >= count and cam["link"] != 0:
                    index, keyframe = cam["link"] - 1, 0
                    tabs = tables(cameras, index)
        rows.append((keyframe, tick, int(finished), index, p, angles, fov, f[1], f[2], colour))
    return rows


def flight_words(cameras, ticks):
    words = [len(cameras)]
    for cam in cameras:
        words += [cam["link"], len(cam["keys"])]
        for k in cam["keys"]:
            words += [fbits(k["x"]), fbits(k["y"]), fbits(k["z"])] + [ibits(v) for v in k["a"]]
            words += [ibits(k["fov"]), k["frames"], fbits(k["fa"]), fbits(k["fb"]), k["c"]]
    return words + [ticks]


def flight_key(x, a, fov, frames, fa, fb, c):
    return {"x": F(x), "y": F(x * 0.5), "z": F(-x), "a": a, "fov": fov, "frames": frames,
            "fa": F(fa), "fb": F(fb), "c": c}


def flight_cases(answers):
    chained = [
        {"link": 2, "keys": [flight_key(0, [0, 32000, 0], 0x2000, 5, 10, 200, 0x102030),
                             flight_key(10, [0x1000, -32000, 0x100], 0x2800, 4, 20, 300, 0xFFFFFF),
                             flight_key(25, [-0x1000, 32000, 0], 0x1800, 3, 5, 90, 0x000000)]},
        {"link": 0, "keys": [flight_key(40, [0x2000, 0x4000, 0], 0x2000, 6, 1, 50, 0x808080),
                             flight_key(50, [0, -0x7000, 0], 0x3000, 2, 2, 70, 0xFF0000)]},
    ]
    self_linked = [
        {"link": 1, "keys": [flight_key(1, [0, 0, 0], 0x2000, 3, 0, 100, 0x0000FF),
                             flight_key(7, [0x800, 0x7F00, 0], 0x2400, 4, 30, 60, 0xFF00FF),
                             flight_key(-5, [0, -0x7F00, 0x40], 0x2000, 2, -10, 10, 0x00FF00)]},
    ]
    for name, cameras, ticks in (("chained", chained, 30), ("self-linked", self_linked, 40)):
        want = flight_model(cameras, ticks)

        def judge(line, name=name, want=want):
            got = [int(x, 16) for x in line.split()]
            if len(got) != 14 * len(want):
                FAILURES.append("flight %s: %d words" % (name, len(got)))
                return
            for i, row in enumerate(want):
                g = got[14 * i:14 * i + 14]
                keyframe, tick, finished, index, p, angles, fov, fa, fb, colour = row
                ints_got = [g[0], g[1], g[2], g[3]] + [i16(v) for v in g[7:10]] + [g[10] - (g[10] >> 31 << 32), g[13]]
                ints_want = [keyframe, tick, finished, index] + angles + [fov, colour]
                floats_got = [as_f32(v) for v in g[4:7] + g[11:13]]
                floats_want = list(p) + [fa, fb]
                if ints_got != ints_want or any(abs(float(a) - float(b)) > 1e-4 for a, b in zip(floats_got, floats_want)):
                    FAILURES.append("flight %s tick %d: got %s %s, want %s %s" % (
                        name, i, ints_got, floats_got, ints_want, floats_want))
        answers.ask("event_flight", flight_words(cameras, ticks), judge)


# --- eye camera -------------------------------------------------------------------

def eye_model(n_blend, frames, heading, head, start, angles, distance, fov):
    n = max(n_blend + 1, 1)
    pos, ang, dist, fv = [F(v) for v in start], [int(a) for a in angles], F(distance), int(fov)
    target_pos, target_ang = [F(v) for v in head], [0, i16(-heading), 0]
    target_dist, target_fov = F(-2.2), 0x2E38
    state, tick = 0, 0
    rows = []
    for _ in range(frames):
        if state == 0:
            step, k = F(F(1) / F(n)), F(tick)
            pos = [F(c + F(F(t - c) * step) * k) for c, t in zip(pos, target_pos)]
            dist = F(dist + F(F(target_dist - dist) * step) * k)
            ang = [i16(c + i16(int(i16(t - c) / n)) * tick) for c, t in zip(ang, target_ang)]
            d = target_fov - fv
            fv = fv + int(d / n) * tick
            tick += 1
            if tick >= n:
                pos, ang, dist, fv, state = list(target_pos), list(target_ang), target_dist, target_fov, 1
        else:
            dist = F(-2.2)
            pos = list(target_pos)
            ang = [i16(ang[0] + int(i16(0 - ang[0]) / 4)), i16(-heading), 0]
        rows.append([state, tick] + [fbits(v) for v in pos] + [ibits(a) for a in ang] + [fbits(dist), ibits(fv)])
    return rows


def eye_cases(answers):
    cases = [(0, 3, 0x1000, (1, 2, 3), (10, 20, 30), (0, 0, 0), 5.0, 8192),
             (3, 6, 0x4000, (0.5, 14, -3), (-40, 30, 12), (0x1234, 0x100, 0x20), 9.0, 8000),
             (7, 10, 0x7000, (2, 16, 2), (20, 25, -60), (-0x2000, 0x7000, 0), 12.5, 0x4000),
             (7, 10, 0x9000 - 0x10000, (0, 15, 0), (5, 5, 5), (0, -0x7800, 0), 1.0, 0x3000)]
    for blend, frames, heading, head, start, angles, distance, fov in cases:
        want = eye_model(blend, frames, heading, head, start, angles, distance, fov)
        words = [ibits(blend), frames, ibits(heading)] + [fbits(F(v)) for v in head] + [fbits(F(v)) for v in start]
        words += [ibits(a) for a in angles] + [fbits(F(distance)), ibits(fov)]

        def judge(line, want=want, case=(blend, heading, angles)):
            got = [int(x, 16) for x in line.split()]
            flat = [w for row in want for w in row]
            if got != flat:
                FAILURES.append("eye camera %s: got %s, want %s" % (case, got[:12], flat[:12]))
        answers.ask("eye_camera_in", words, judge)


# --- lights -----------------------------------------------------------------------

def cosine(angle):
    a = angle & 0xFFFFFFFF
    q = a & 0x3FFF
    i = q if a & 0x4000 else 16383 - q
    v = F(np.sin(np.float64(F(i) * K_ANGLE)))
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v


def light_model(kind, speed, phase, base, frames):
    flags, finished, rows, colour = 3, 0, [], [F(0)] * 3
    for _ in range(frames):
        if flags & 1 and flags & 2:
            c = cosine(phase)
            colour = [F(b * c) for b in base]
            phase = (phase + speed * 256) & 0xFFFFFFFF
            signed = phase - (1 << 32) if phase >> 31 else phase
            if kind == 13 and phase > 0x3FFF:
                flags &= ~1
                finished = 1
            if kind == 101 and signed > 0x3FFF:
                flags &= ~2
                finished = 1
        rows.append([flags, phase, finished] + [fbits(v) for v in colour])
    return rows


def light_cases(answers):
    base = [F(0.8), F(0.5), F(1.25)]
    for kind, speed, phase, frames in ((13, 64, 0, 3), (101, 10, (-0x4000) & 0xFFFFFFFF, 40),
                                       (101, 3, 0x100, 30), (13, 5, 0x3000, 8)):
        want = light_model(kind, speed, phase, base, frames)
        words = [kind, speed, phase] + [fbits(b) for b in base] + [frames]

        def judge(line, want=want, case=(kind, speed, phase)):
            got = [int(x, 16) for x in line.split()]
            flat = [w for row in want for w in row]
            if got != flat:
                FAILURES.append("light %s: got %s, want %s" % (case, got[:12], flat[:12]))
        answers.ask("light_steps", words, judge)


def main():
    probe = Probe(sys.argv[1])
    answers = Answers(probe)
    floor_cases(answers)
    fog_cases(answers)
    table_cases(answers)
    flight_cases(answers)
    eye_cases(answers)
    light_cases(answers)
    answers.judge()
    print("%d cases" % len(answers.pending))
    for failure in FAILURES[:40]:
        print(failure)
    if FAILURES:
        raise SystemExit("%d mismatches" % len(FAILURES))


if __name__ == "__main__":
    main()
