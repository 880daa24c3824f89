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

Usage: camera_crosscheck.py <world-probe>
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from math_crosscheck import F, U32, Probe  # noqa: E402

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


def main():
    probe = Probe(sys.argv[1])
    answers = Answers(probe)
    floor_cases(answers)
    fog_cases(answers)
    table_cases(answers)
    answers.judge()
    print("%d cases" % len(answers.pending))
    for failure in FAILURES[:40]:
        print(failure)
    if FAILURES:
        raise SystemExit("%d mismatches" % len(FAILURES))


if __name__ == "__main__":
    main()
