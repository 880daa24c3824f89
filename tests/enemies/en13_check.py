#!/usr/bin/python3
"""Checks families 13 and 14 through the enemy probe: their tables against
the tables typed again here from the families' description (family 14's
weapon combinations, hit effects, hit boxes, shape keys with the pulse they
give at every whole frame, and mirrored arm nodes; family 13's player motion
table, hatch placements, strike motions and the given rows of its travel
tables), and the acid's flight time and spread against a float model driven
by the same scripted generator numbers."""
import json
import math
import random
import subprocess
import sys

COMB = {2: (4, 1, 0, 0, 120, 800), 3: (20, 6, 4, 2, 60, 0), 4: (20, 6, 4, 2, 60, 0), 5: (20, 6, 4, 2, 60, 0),
        6: (0, 0, 0, 0, 60, 0), 7: (0, 0, 0, 0, 60, 0), 10: (0, 0, 0, 0, 60, 0), 13: (0, 0, 0, 0, 60, 0),
        8: (25, 5, 3, 1, 30, 0), 11: (1, 1, 1, 1, 60, 0), 12: (25, 5, 4, 2, 30, 0)}
EFFECTS = {}
for w in (0, 1, 2):
    EFFECTS[w] = (0, 1, 0, 0)
for w in (3, 4, 6, 13):
    EFFECTS[w] = (1, 1, 0, 0)
for w in (5, 7, 10, 8, 9, 12, 21):
    EFFECTS[w] = (0, 0, 0, 0)
EFFECTS.update({11: (2, 1, 0, 0), 14: (2, 1, 0, 1), 15: (-1, -1, -1, 2), 16: (-1, -1, -1, 1),
                17: (-1, -1, -1, 0), 18: (2, 2, 2, 0), 20: (2, 2, 2, 0), 19: (2, 2, 2, 1)})
BOXES = {0: (1, 0, 0, 0, 0, 0, 0), 1: (0, 0, 2, -2, 5, 3, 1), 2: (0, 0, 2, -2, 5, 3, 1), 3: (0, 0, 1, -2, 5, 3, 1),
         4: (1, 0, 0, -1, 2, 2, 1), 5: (1, 0, 0, -1, 2, 1, 1), 6: (1, 0, 0, -1, 2, 1, 1)}
for j in range(7, 11):
    BOXES[j] = (1, 0, 0, -1, 1, 1, 1)
for j in range(11, 22):
    BOXES[j] = (0, 0, -1, 0, 1, 2, 1)
STRAIGHT = [(0, 0), (5, 1000), (12, 1000), (20, 0), (999, 0)]
TURNED = [(0, 0), (6, 1000), (10, 300), (16, 1000), (25, 0), (999, 0)]
MIRROR = [9, 10, 7, 8]

MOTIONS = [[10, 11, 12, 13, 15, 14, 0, 0], [16, 17, 18, 19, 21, 20, 0, 0], [16, 17, 18, 19, 21, 20, 0, 0]]
HATCHES = [[0, 0, -25, 0], [-20, 0, -13, 8192], [20, 0, -13, -8192]]
STRIKES = [6, 4, 8, 7, 5, 9]
# (ply_id group, table): (rows, the given rows after row 0)
TRAVEL = {(0, 0): (20, [(0, -0.620734, -2.12481), (0, -0.627121, -2.187942)]),
          (0, 1): (20, [(0, -1.059124, 1.89403)]), (0, 2): (52, [(0.000189, 0.000204, 0.024727)]),
          (1, 0): (20, [(0, -0.779553, -1.461983)]), (1, 1): (20, []), (1, 2): (50, [])}


def pulse(keys, f):
    for (f0, v0), (f1, v1) in zip(keys, keys[1:]):
        if f0 <= f <= f1:
            # Integer arithmetic with the quotient cut toward zero.
            return v0 if f1 == f0 else v0 + int((v1 - v0) * (f - f0) / (f1 - f0))
    return -1


def angle_of(dx, dz):
    length = math.sqrt(dx * dx + dz * dz)
    if length == 0:
        return 0
    t = int(math.asin(dx / length) * 65536 / (2 * math.pi))
    return t if dz >= 0 else ((0x8000 - t + 0x8000) & 0xFFFF) - 0x8000


def sin_a(a):
    return math.sin(2 * math.pi * (a & 0xFFFF) / 65536)


def cos_a(a):
    return math.cos(2 * math.pi * (a & 0xFFFF) / 65536)


def acid_model(kind, player_y, randoms):
    joint = (3.0, 70.0, -4.0)
    player = (25.0, player_y, -40.0)
    ticks = math.floor(math.sqrt(-(player_y - joint[1]) * 0.6) / 0.3)
    time = max(ticks, 1)
    out = []
    draws = iter(randoms)
    for _ in range(1 if kind == 1 else 4):
        u = [min(next(draws, 0) / 2147483648.0, 0.99999994) for _ in range(4)]
        scale = 1 + u[0] * 0.5
        vx, vz = (player[0] - joint[0]) / time, (player[2] - joint[2]) / time
        h = math.sqrt(vx * vx + vz * vz)
        heading = angle_of(vx, vz) + int(u[1] * 1092) - 546
        pitch = int(u[2] * 910)
        v = (sin_a(heading) * h * cos_a(pitch), h * sin_a(pitch), cos_a(heading) * h * cos_a(pitch))
        start = tuple(joint[k] + v[k] * u[3] for k in range(3))
        out.append((start, v, scale))
    return out


def close(a, b, tol=2e-3):
    return abs(a - b) <= tol * max(1.0, abs(b))


def main():
    random.seed(13)
    cases = [(1, 0.0), (0, 0.0), (1, 60.0), (0, -30.0)]
    lines = ["tables14", "tables13"]
    scripts = []
    for kind, y in cases:
        r = [random.randrange(0, 2 ** 31) for _ in range(16)]
        scripts.append((kind, y, r))
        lines.append("acid14 %d %r %d %s" % (kind, y, len(r), " ".join(map(str, r))))
    probe = subprocess.run([sys.argv[1]], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    out = probe.stdout.splitlines()
    t14, t13 = json.loads(out[0]), json.loads(out[1])
    bad = []
    for w in range(21):
        if tuple(t14["comb"][w]) != COMB.get(w, (0, 0, 0, 0, 0, 0)):
            bad.append(("comb", w, t14["comb"][w]))
    for w in range(22):
        if tuple(t14["effects"][w]) != EFFECTS[w]:
            bad.append(("effects", w, t14["effects"][w]))
    for j in range(22):
        if tuple(t14["boxes"][j]) != BOXES[j]:
            bad.append(("boxes", j, t14["boxes"][j]))
    if [tuple(k) for k in t14["straight"]] != STRAIGHT or [tuple(k) for k in t14["turned"]] != TURNED:
        bad.append(("shape keys",))
    for f, (a, b) in enumerate(t14["pulse"]):
        if (a, b) != (pulse(STRAIGHT, f), pulse(TURNED, f)):
            bad.append(("pulse", f, a, b))
    if t14["mirror"] != MIRROR:
        bad.append(("mirror", t14["mirror"]))
    if t13["motions"] != MOTIONS or t13["hatches"] != HATCHES or t13["strikes"] != STRIKES:
        bad.append(("family 13 tables", t13["motions"], t13["hatches"], t13["strikes"]))
    for entry in t13["travel"]:
        rows, given = TRAVEL[(entry["id"], entry["table"])]
        expect = [(0, 0, 0)] + given + [(0, 0, 0)] * (2 - len(given))
        got = [tuple(r) for r in entry["first"]]
        if entry["rows"] != rows or any(not all(close(a, b, 1e-6) for a, b in zip(g, e)) for g, e in zip(got, expect)):
            bad.append(("travel", entry))
    for (kind, y, r), line in zip(scripts, out[2:]):
        got = json.loads(line)
        want = acid_model(kind, y, r)
        if len(got["launches"]) != len(want) or got["reports"]:
            bad.append(("acid count", kind, y, got))
            continue
        for g, (start, v, scale) in zip(got["launches"], want):
            if g[7] != 1 or not close(g[8], scale) or not all(close(a, b) for a, b in zip(g[1:4], start)) or \
                    not all(close(a, b) for a, b in zip(g[4:7], v)):
                bad.append(("acid", kind, y, g, start, v, scale))
    # The player above the head: no flight time at all.
    above = subprocess.run([sys.argv[1]], input="acid14 1 100 0\n", capture_output=True, text=True, check=True)
    if json.loads(above.stdout)["reports"] != ["gkEne14_Acid: nichtendliche Flugzeit"]:
        bad.append(("above", above.stdout))
    if bad:
        for b in bad[:20]:
            print(b)
        sys.exit(1)
    print("families 13 and 14: tables, pulse and %d acid scripts agree" % len(scripts))


main()
