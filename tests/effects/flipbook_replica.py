#!/usr/bin/python3
"""Recomputes the cells the flipbook sprites showed, frame by frame.

Written from the sprites' tables and the flipbook rules: strips of cells
along u that wrap to a new row, strips of growing cells, the end, restart,
loop and hidden marks, each member's end rule, and the packed cells of a
256-texel image. The test writes, per case, its id and fields and then one
line per frame: shown, the first and last corner's UVs and the image.
"""
import sys

END, RESTART, LOOP, HIDDEN = "end", "restart", "loop", "hidden"


def grid(n, u0, v0, w, h):
    rows, u, v = [], u0, v0
    for _ in range(n):
        if u + w > 1.0:
            u, v = 0.0, v + h
        rows.append((u, v, w, h))
        u += w
    return rows


def growing(n, u0, v0, first, last, aspect=1.0):
    rows, u, v, tallest = [], u0, v0, 0.0
    for k in range(n):
        s = first + (last - first) * k / (n - 1) if n > 1 else first
        if u + s > 1.0:
            u, v, tallest = 0.0, v + tallest, 0.0
        rows.append((u, v, s, s * aspect))
        u += s
        tallest = max(tallest, s * aspect)
    return rows


ELSE161 = ([(0.15625 * k, 0.0, 0.15625, 0.15625) for k in range(4)] +
           [(0.3125 * k, 0.15625, 0.3125, 0.3125) for k in range(3)] +
           [(0.21875 * k, 0.46875, 0.21875, 0.21875) for k in range(3)])
GEKI = [(0.3125 * ((t // 2) % 3), 0.5 * (t // 6), 0.3125, 0.5) for t in range(12)]
U185 = [0.0, 0.234375, 0.46875, 0.234375]


def strip_of(case):
    """The member's rows and what it does at the end mark."""
    i, t = case["id"], case["type"]
    if i == 151:
        return grid(10, 0, 0, 0.25, 0.25), "ends"
    if i == 155:
        start = {1: (0.375, 0.1875), 2: (0.75, 0.375)}.get(t, (0.0, 0.0))
        return grid(7, start[0], start[1], 0.1875, 0.1875), "ends"
    if i == 157:
        return growing(12, 0, 0, 0.125, 0.25), "ends"
    if i == 159:
        return growing(26 if t == 1 else 24, 0, 0, 0.0625, 0.25), "ends"
    if i == 161:
        k = t % 10
        if k == 1:
            return growing(15, 0, 0, 0.09375, 0.1875), "ends"
        if k == 2:
            return growing(10, 0, 0, 0.09375, 0.21875), "ends"
        return ELSE161, "ends"
    if i == 163:
        if t == 1:
            return [(0.125 * k, 0.1875, 0.125, 0.125) for k in range(8)] + [HIDDEN] * 5 + [RESTART], "marks"
        return growing(12, 0, 0, 0.03125, 0.09375) + [(LOOP, 6)] + \
            [(0.09375 * k, 0.75, 0.09375, 0.09375) for k in range(4)], "marks"
    if i == 167:
        return grid(13, 0, 0, 0.1875, 0.25), "ends"
    if i == 169:
        return (grid(10, 0, 0, 0.1875, 0.1875) if t not in (1, 2) else grid(14, 0, 0.375, 0.1875, 0.1875)), "ends"
    if i == 171:
        return ELSE161, "times"
    if i == 173:
        return [(0.0, 0.0, 0.99609, 0.99609)], "loops"
    if i == 178:
        return grid(6, 0, 0, 0.3125, 0.34375), "loops"
    if i == 180:
        return grid(10, 0, 0.3125 if t == 1 else 0.0, 0.15625, 0.15625), "ends"
    if i == 186:
        row = t if 0 <= t <= 5 else 0
        return [(u, 0.15625 * row, 0.234375, 0.15625) for u in U185], "ends"
    if i == 188:
        return (grid(5, 0, 0.5625, 0.1875, 0.1875) if t == 1 else grid(12, 0, 0, 0.1875, 0.1875)), "ends"
    if i == 8:
        if t == 1:
            return grid(8, 0, 0.875, 0.125, 0.125), "loops"
        return grid(10, 0, 0.375 if t == 2 else 0.0, 0.1875, 0.1875), "loops"
    if i == 10:
        return [(0.0, 0.64, 0.21875, 0.21875), (0.21875, 0.64, 0.21875, 0.21875),
                (0.4375, 0.64, 0.1875, 0.15625), (0.625, 0.64, 0.1875, 0.15625)], "loops" if t == 0 else "ends"
    if i == 117:
        if t:
            return [(0.5625, 0, 0.1875, 0.1875), (0.75, 0, 0.1875, 0.1875), (0, 0.1875, 0.1875, 0.1875)], "loops"
        return [(0, 0, 0.1875, 0.1875), (0.1875, 0, 0.1875, 0.1875), (0.375, 0, 0.1875, 0.1875)], "loops"
    if i == 121:
        return [(0.25 * (k // 2), 0.5 * (k % 2), 0.25, 0.5) for k in range(8)], "loops"
    if i == 131:
        return growing(13, 0, 0, 0.0625, 0.1875), "ends"
    raise SystemExit("no strip for %r" % case)


def image(case, step):
    i, t = case["id"], case["type"]
    if i == 151:
        return 1 if t == 1 else 0
    if i == 159:
        if t == 1:
            return 0 if step <= 13 else 2
        return 0 if step <= 17 else (1 if step <= 19 else 3)
    if i in (161,):
        return 1 if t % 10 in (1, 2) else 0
    if i == 180:
        return 1 if t == 1 else 0
    return None


def uv(row):
    u, v, w, h = row
    return (u, v, u + w, v + h)


def packed(u, v, n, m=None):
    m = n if m is None else m
    return (u / 256, v / 256, (u + n - 1) / 256, (v + m - 1) / 256)


def frames_of(case, limit):
    """What each frame should show: None for an unshown frame."""
    i, t = case["id"], case["type"]
    out = []
    if i == 153:
        return [uv(GEKI[t])] * 2
    if i == 176:
        return [uv((0, 0, 1, 1))] * limit
    if i == 185:
        return [uv((U185[k % 4], 0.15625 * (t - 1), 0.234375, 0.15625)) for k in range(limit)]
    if i == 191:
        cells = [(40 * (k % 3), 40 * (k // 3), 40) for k in range(6)] + [(120, 32, 56), (176, 32, 56)]
        cells += [(56 * (k % 4), 88 + 56 * (k // 4), 56) for k in range(12)]
        return [packed(u, v, n) for u, v, n in cells]
    if i == 195:
        n = [11, 14, 16][t]
        rects, u, v, tallest = [], 0, 0, 0
        for k in range(n):
            s = 8 + 4 * k
            if u + s > 256:
                u, v, tallest = 0, v + tallest, 0
            rects.append((u, v, s))
            u += s
            tallest = max(tallest, s)
        size = max(case["sz"], 1.0)
        k = 0
        while size > k:
            r = rects[int(k * n / size)]
            out.append(packed(r[0], r[1], r[2]))
            k += 1
        return out
    if i == 196:
        g = ((t - 1) // 6) & 3
        count = [8, 8, 8, 3][g]
        return [packed(32 * (k % count), 0 if g == 3 else 32 * (g + 1), 32) for k in range(limit)]
    rows, rule = strip_of(case)
    cursor, loops = 0, case.get("sz", 1.0)
    passes = case["type"]
    if i == 178:
        cursor = t if 0 <= t < 6 else 0
        for life in range(1, limit + 1):
            if life >= case["lkono"]:
                break
            if cursor >= len(rows):
                cursor = 0
            out.append(uv(rows[cursor]))
            cursor += 1
        return out
    loops = int(case["sz"]) if i == 163 else 0
    while len(out) < limit:
        if cursor >= len(rows):  # the end mark
            if rule in ("ends", "marks"):
                break
            if rule == "times":
                if passes == 1:
                    break
                passes -= 1
            cursor = 0
        row = rows[cursor]
        if row == RESTART:
            cursor = 0
            row = rows[0]
        elif isinstance(row, tuple) and row[0] == LOOP:
            loops -= 1
            cursor = cursor + 1 if loops < 1 else row[1]
            row = rows[cursor]
        elif row == HIDDEN:
            out.append(None)
            cursor += 1
            continue
        out.append((uv(row), image(case, cursor)))
        cursor += 1
    return out


def main():
    cases, current = [], None
    for line in open(sys.argv[1]):
        words = line.split()
        if words[0] == "case":
            current = {"id": int(words[1]), "type": int(words[2]), "lkono": int(words[3]),
                       "sz": float(words[4]), "limit": int(words[5]), "frames": []}
            cases.append(current)
        else:
            shown = int(words[1])
            current["frames"].append(None if not shown else
                                     (tuple(float(x) for x in words[2:6]), int(words[6])))
    bad = 0
    for case in cases:
        want = frames_of(case, case["limit"])
        got = [f for f in case["frames"]]
        name = "%d type %d" % (case["id"], case["type"])
        while got and got[-1] is None:
            got.pop()  # the frame that ended the work
        while want and want[-1] is None:
            want.pop()
        if len(got) != len(want):
            print("%s: %d frames, the tables give %d" % (name, len(got), len(want)))
            bad += 1
            continue
        for k, (g, w) in enumerate(zip(got, want)):
            if w is None or g is None:
                if (w is None) != (g is None):
                    print("%s frame %d: shown %s, the tables say %s" % (name, k, g is not None, w is not None))
                    bad += 1
                continue
            cell, img = (w if isinstance(w[0], tuple) else (w, None))
            if any(abs(a - b) > 1e-5 for a, b in zip(g[0], cell)) or (img is not None and img != g[1]):
                print("%s frame %d: %s image %d, the tables give %s image %s" % (name, k, g[0], g[1], cell, img))
                bad += 1
    print("cases %d" % len(cases))
    sys.exit(1 if bad else 0)


main()
