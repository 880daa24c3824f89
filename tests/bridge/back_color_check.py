"""Checks the back-colour rule against a copy of both background tables.

Every (stage, room, value 21, number) key of either table is asked of both
tables under every combination of event flags 297, 292, 291 and 410, with a
few keys no table holds, and the answers are compared with the rule worked
out here.
"""
import itertools
import subprocess
import sys

DEFAULT, KEY = 0x80ABCDEF, 0x00777777


def rows(room, numbers, a, b=0, sel=0, v21=0):
    return [(room, v21, n, 0, sel, a, b) for n in numbers]


CUT = {
    0: rows(12, [1, 2, 3, 4], 0x1E1A10),
    1: rows(7, [0], 0x202015) + rows(7, [1], 0x202018) + rows(11, [2], 0x1A1910),
    2: rows(4, [0, 1], 0x201921) + rows(6, [0], 0x201321),
    3: rows(3, [0], 0x031010) + rows(4, [1], 0x181310) + rows(6, [0], 0x303030) + rows(6, [1], 0x282828)
    + rows(6, [3], 0x202020) + rows(6, [4], 0x505030) + rows(8, [1], 0x202028) + rows(8, [3], 0x141621)
    + rows(10, [6], 0x18181C) + rows(10, [8], 0x101219) + rows(15, [0], 0x202018) + rows(15, [1], 0x181818)
    + rows(16, [0, 1], 0x0C0C1C) + rows(21, [0], 0x101318),
    4: rows(0, [0, 1, 2], 0x101E20),
    5: rows(60, [0, 2, 5, 6, 8, 9], 0x10363B) + rows(64, [1], 0x201F20) + rows(66, [0], 0x202018)
    + rows(66, [1], 0x181818) + rows(68, [0], 0xB0C0D0) + rows(68, [1, 2], 0x90A0B0) + rows(68, [3], 0x606870)
    + rows(69, [0], 0x15110A) + rows(71, [0, 1, 2], 0x101E20),
    6: rows(1, [0, 1, 2, 4, 6], 0x404040)
    + rows(3, [0], 0x10272C, 0x21343A, 1) + rows(3, [1, 2], 0x1B3C43, 0x21343A, 1)
    + rows(3, [4], 0x10272C, 0x1A2324, 1)
    + rows(5, [0, 1, 2, 5, 6, 8, 9], 0x12181F, 0x10363B, 1) + rows(5, [1], 0x12181F, 0x10363B, 1, v21=1)
    + rows(5, [3], 0x12120F)
    + rows(6, [0], 0x25404B, 0x50807A, 1) + rows(6, [1], 0x1D343C, 0x49716E, 1)
    + rows(6, [3], 0x304D50, 0x5A8781, 1)
    + rows(6, [2], 0x304D50, 0, 3) + rows(6, [2], 0x5A8781, 0x889850, 3),
    7: rows(5, [1], 0x00110E) + rows(7, [0, 2], 0x205070) + rows(7, [3], 0x103C50)
    + rows(7, [0, 2], 0x205070, v21=1) + rows(7, [3], 0x103C50, v21=1)
    + rows(11, [2, 4], 0x181818) + rows(15, [4], 0x1D1D00),
    8: rows(0, [0, 1, 2], 0x101E20),
    9: rows(1, [0, 1, 2, 4, 6], 0x404040) + rows(3, [0, 1, 2], 0x21343A) + rows(3, [4], 0x1A2324)
    + rows(9, [0], 0x23292C) + rows(10, [0], 0x293735) + rows(10, [1], 0x162A23) + rows(10, [3], 0x0E1A18)
    + rows(12, [0], 0x102025, 0xB0C0D0, 2) + rows(12, [2], 0x000060, 0xE1F2FE, 2)
    + rows(12, [3], 0x222729, 0x606870, 2)
    + rows(17, [1, 3, 4], 0x082424) + rows(20, [0], 0x242424) + rows(27, [1], 0x201F20),
}
EVENT = {s: [] for s in range(10)}
EVENT[3] = rows(23, [6, 10, 11], 0x386880)
EVENT[6] = rows(3, [0], 0x10272C)
EVENT[7] = (rows(7, [0], 0x506070) + rows(7, [2], 0x304060) + rows(7, [10], 0x304860) + rows(7, [11], 0x506070)
            + rows(7, [14], 0x505860) + rows(7, [15], 0x305050) + rows(7, [19], 0x305060)
            + rows(7, [20], 0x608090) + rows(7, [24], 0x274359) + rows(7, [25], 0x304040)
            + rows(7, [26], 0x306080) + rows(7, [28], 0x306078) + rows(7, [30], 0x304040))
EVENT[9] = (rows(9, [44, 58], 0x14171A) + rows(28, [10, 34], 0x0A121B) + rows(35, [1, 6], 0x909870)
            + rows(35, [11], 0x5B6C8A) + rows(35, [18, 32, 37, 44], 0x181C20) + rows(35, [38], 0x404040)
            + rows(35, [45], 0x909870))
for s in range(10):
    CUT.setdefault(s, [])


def flag(n):
    return 1 << (31 - (n & 31))


def expected(stage, room, v21, number, event, w9, w12):
    if stage > 9:
        return "throw background stage outside original table"
    table = (EVENT if event else CUT)[stage]
    for i, (r, v, n, skip, sel, a, b) in enumerate(table):
        if (r, v, n) != (room, v21, number):
            continue
        if skip:
            return f"{KEY:06x}"
        if sel == 0:
            return f"{a:06x}"
        if sel == 1:
            return f"{b if w9 & flag(297) else a:06x}"
        if sel == 2:
            return f"{b if w12 & flag(410) else a:06x}"
        if event:
            return "throw gkChangeBackColorEvt has no ev_flag 3 branch"
        if not w9 & flag(297):
            return f"{a:06x}"
        nxt = table[i + 1]
        set292, set291 = bool(w9 & flag(292)), bool(w9 & flag(291))
        return f"{nxt[6] if set292 and not set291 else nxt[5]:06x}"
    return f"{DEFAULT:06x}"


queries = []
keys = set()
for stage in range(10):
    for table in (CUT, EVENT):
        for (r, v, n, *_rest) in table[stage]:
            keys.add((stage, r, v, n))
keys |= {(6, 6, 0, 7), (0, 0, 0, 0), (9, 12, 1, 0), (3, 23, 0, 7)}
for (stage, r, v, n) in sorted(keys):
    for event in (0, 1):
        for f297, f292, f291, f410 in itertools.product((0, 1), repeat=4):
            w9 = (flag(297) if f297 else 0) | (flag(292) if f292 else 0) | (flag(291) if f291 else 0)
            w12 = flag(410) if f410 else 0
            queries.append((stage, r, v, n, event, w9, w12))
queries.append((10, 1, 0, 0, 0, 0, 0))
queries.append((10, 1, 0, 0, 1, 0, 0))

text = "".join(" ".join(str(x) for x in q) + "\n" for q in queries)
out = subprocess.run([sys.argv[1]], input=text, check=True, capture_output=True, text=True).stdout.splitlines()
failures = 0
if len(out) != len(queries):
    print(f"{len(out)} answers for {len(queries)} queries")
    sys.exit(1)
for q, got in zip(queries, out):
    want = expected(*q)
    if got != want:
        failures += 1
        if failures <= 20:
            print(f"{q}: {got} != {want}")

# The worked example: stage 6, room 6, cut 2.
example = {0: "304d50", flag(297) | flag(292): "889850", flag(297): "5a8781", flag(297) | flag(292) | flag(291): "5a8781"}
for w9, colour in example.items():
    if expected(6, 6, 0, 2, 0, w9, 0) != colour:
        failures += 1
        print(f"example w9={w9:#x}: {expected(6, 6, 0, 2, 0, w9, 0)} != {colour}")
sys.exit(1 if failures else 0)
