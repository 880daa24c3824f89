#!/usr/bin/python3
"""Cross-checks the floor-trigger search and the examine check with numpy.

Generates interaction areas and floor triggers around random player positions,
facings (quadrant edges included), reaches and match bytes, has the examine
probe run the interpreter on them and recomputes in float32, with the
quarter-wave sine table of tests/fixtures/console_math.py, each kind's test
point, the area hit last (floor triggers) or first (examine), values 16, 20
and 8, the cb_flg, st_flg and flag bank 14 bits and the door requests.

Usage: examine_crosscheck.py <examine-probe>
"""
import pathlib
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from console_math import cos16, sin16  # noqa: E402  (the shared sine table)

F = np.float32
U32 = np.uint32
RNG = np.random.default_rng(0xE4A7)


def fbits(x):
    return int(np.array([x], dtype=F).view(U32)[0])


def refused_mask(angle):
    return {0x8000: 0x400, 0x4000: 0x800, 0: 0x1000, 0xC000: 0x2000}[(angle + 0x2000) & 0xC000]


def inside(area, x, z):
    return area["x0"] <= x <= area["x0"] + area["sx"] and area["z0"] <= z <= area["z0"] + area["sz"]


ROOM_ITEMS = [(1, 35), (0, 12)]


class State:
    def __init__(self, sp, st, cb, flg):
        self.sp, self.st, self.cb, self.flg = sp, st, cb, flg
        self.bank14 = 0x40000000
        self.v16 = self.v20 = self.v8 = 0
        self.doors = 0
        self.blocked = 0

    def out(self, result):
        return [result, self.v16, self.v20, self.v8, self.cb, self.st, self.bank14, self.doors, self.blocked]


def floor_reference(state, areas, pos, angle, match):
    if not state.sp & 1:
        return state.out(0)
    state.cb &= ~0x200 & 0xFFFFFFFF
    if state.flg & 6:
        return state.out(0)
    c, s = cos16(angle), sin16(angle)
    mask = refused_mask(angle)
    x, y, z = pos
    for i, a in enumerate(areas):
        if not a["flags"] & 1 or a["kind"] != 0:
            continue
        if a["attr"] & 1:
            if a["match"] != match:
                continue
            px, pz = x - F(3) * c, z - F(3) * s
        else:
            if not (a["y0"] <= y <= a["y0"] + a["sy"]):
                continue
            px, pz = x, z
        if inside(a, px, pz) and not a["attr"] & mask:
            state.cb |= 0x200
            state.v16 = i
    return state.out(0)


def examine_reference(state, areas, body, angle, match, probe, reach, door_answer, object_answer):
    c, s = cos16(angle), sin16(angle)
    e = F(3) - reach
    f = e + F(1.5)
    mask = refused_mask(angle)
    for i, a in enumerate(areas):
        kind = a["kind"]
        if not a["flags"] & 1 or a["match"] != match or kind in (1, 2):
            continue
        if kind == 0:
            x, z = probe[0] - f * c, probe[2] - f * s
        elif kind == 3:
            x, z = probe[0] - (e + F(3)) * c, probe[2] - (e + F(3)) * s
        else:
            x, z = body[0] - F(2) * c, body[2] - F(2) * s
        if not inside(a, x, z):
            continue
        state.v20 = i
        before = state.cb
        state.cb = before | 0x100
        refused = bool(a["attr"] & mask)
        if kind == 0:
            if refused:
                state.cb = before & ~0x100
                continue
            state.doors += 1
            if door_answer:
                state.bank14 |= 0x80000000
                state.cb |= 1
                state.st |= 4
                return state.out(1)
            state.cb &= ~0x100
            return state.out(0)
        if kind >= 5:
            return state.out(1)
        if refused:
            state.cb = before & ~0x100
            continue
        attr = a["attr"]
        if kind == 3:
            if state.st & 0x80:
                return state.out(1)
            if attr & 9:
                state.st |= 0x84
                state.cb = before | 0x108
            else:
                state.cb |= 0x20
                state.st |= 0x2204
            return state.out(1)
        if attr & 2:  # item box
            if attr & 0xC:
                state.cb = before | (0x80100 if attr & 4 else 0x100100)
            return item_box(state, a, object_answer)
        n = a["param"][0]
        if n < len(ROOM_ITEMS):
            word, item = ROOM_ITEMS[n]
        elif n < 32:
            word, item = 0, 0
        else:
            state.blocked = 1
            state.cb &= ~0x100
            return state.out(0)
        if attr & 0x10:
            state.cb |= 0x20000
        if not word & 1:
            return item_box(state, a, object_answer)
        state.v8 = item
        if attr & 1:
            state.flg |= 0x10000
            state.bank14 |= 0x10000
            state.st |= 4
            return state.out(1)
        state.st &= ~4
        state.cb |= 0x10
        return state.out(1)
    return state.out(0)


def item_box(state, a, object_answer):
    if a["param"][0] == 255:
        state.cb |= 0x40000
        return state.out(1)
    if object_answer:
        state.bank14 |= 0x18000
        state.st |= 4
    return state.out(1)


EDGE_ANGLES = [0, 0x4000, 0x8000, 0xC000, 0x1FFF, 0x2000, 0x5FFF, 0x6000, 0x9FFF, 0xA000, 0xDFFF, 0xE000,
               0x12000, -0x2000, -1]
ATTR_CHOICES = [0, 0, 0, 1, 8, 9, 0x10, 0x11, 2, 6, 0xA, 0x12, 0x400, 0x800, 0x1000, 0x2000, 0x3C00, 0x1401]


def random_area(center, floor):
    x0 = F(center[0] + RNG.uniform(-30, 10))
    z0 = F(center[2] + RNG.uniform(-30, 10))
    area = {
        "flags": int(RNG.choice([1, 1, 1, 0, 3])),
        "kind": int(RNG.choice([0, 0, 0, 1]) if floor else RNG.choice([0, 0, 1, 2, 3, 3, 4, 4, 4, 5, 9])),
        "attr": int(RNG.choice(ATTR_CHOICES)),
        "match": int(RNG.choice([0, 0, 1, -1])),
        "x0": x0, "y0": F(RNG.uniform(-5, 0)), "z0": z0,
        "sx": F(RNG.uniform(0, 30)), "sy": F(RNG.uniform(0, 6)), "sz": F(RNG.uniform(0, 30)),
        "param": [int(RNG.choice([0, 1, 5, 40, 255])), 0, 0, 0],
    }
    return area


def edge_point(area):
    """A point on an edge of the area, or just outside one."""
    x = area["x0"] if RNG.random() < 0.5 else area["x0"] + area["sx"]
    z = area["z0"] + area["sz"] * F(RNG.uniform(0, 1))
    if RNG.random() < 0.5:
        x = np.nextafter(x, F(1e9) if RNG.random() < 0.5 else F(-1e9), dtype=F)
    if RNG.random() < 0.5:
        x, z = area["x0"] + area["sx"] * F(RNG.uniform(0, 1)), (area["z0"] if RNG.random() < 0.5 else area["z0"] + area["sz"])
    return F(x), F(z)


def area_words(a):
    return [a["flags"], a["kind"], a["attr"], a["match"] & 0xFFFFFFFF, fbits(a["x0"]), fbits(a["y0"]), fbits(a["z0"]),
            fbits(a["sx"]), fbits(a["sy"]), fbits(a["sz"])] + a["param"]


def main():
    probe = sys.argv[1]
    cases = []
    for n in range(6000):
        floor = n % 2 == 0
        center = (F(RNG.uniform(-100, 100)), F(0), F(RNG.uniform(-100, 100)))
        areas = [random_area(center, floor) for _ in range(int(RNG.integers(1, 5)))]
        angle = int(RNG.choice(EDGE_ANGLES)) if RNG.random() < 0.5 else int(RNG.integers(0, 0x10000))
        if RNG.random() < 0.3 and angle & 0x3FFF == 0:
            # Facings whose cosine and sine are exact: points on the edges count.
            x, z = edge_point(areas[int(RNG.integers(len(areas)))])
        elif RNG.random() < 0.6:
            # Aim at a point inside one of the areas: for the examine check the
            # body stands the kind's look distance behind it.
            a = areas[int(RNG.integers(len(areas)))]
            tx, tz = a["x0"] + a["sx"] * RNG.uniform(0, 1), a["z0"] + a["sz"] * RNG.uniform(0, 1)
            look = 0.0 if floor and not a["attr"] & 1 else {0: 4.5, 3: 6.0}.get(a["kind"], 2.0) if not floor else 3.0
            x, z = F(tx + look * float(cos16(angle))), F(tz + look * float(sin16(angle)))
        else:
            x, z = F(center[0] + RNG.uniform(-25, 25)), F(center[2] + RNG.uniform(-25, 25))
        y = F(RNG.choice([0, -5, 6, RNG.uniform(-6, 7)]))
        if RNG.random() < 0.2:
            a = areas[0]
            y = a["y0"] + a["sy"] if RNG.random() < 0.5 else np.nextafter(a["y0"], F(-1e9), dtype=F)
        if RNG.random() < 0.5:
            a = areas[int(RNG.integers(len(areas)))]
            y = F(a["y0"] + a["sy"] * F(RNG.uniform(0, 1)))
        match = areas[0]["match"] if RNG.random() < 0.7 else int(RNG.choice([0, 1, -1]))
        flags = [int(RNG.choice([0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE])), int(RNG.choice([0, 0, 0, 0x80])),
                 int(RNG.choice([0, 0x200, 0x100])), int(RNG.choice([1, 1, 1, 1, 3, 5]))]
        words = flags + [len(areas)] + sum((area_words(a) for a in areas), []) + \
            [fbits(x), fbits(y), fbits(z), angle & 0xFFFFFFFF, match & 0xFFFFFFFF]
        extra = None
        if not floor:
            # The probe point lies in front of the body; the reach shortens the look.
            probe_x, probe_z = (x, z) if RNG.random() < 0.6 else (F(x + RNG.uniform(-3, 3)), F(z + RNG.uniform(-3, 3)))
            reach = F(RNG.choice([0, 0, 0, 1.5, RNG.uniform(0, 4)]))
            door, obj = int(RNG.integers(2)), int(RNG.integers(2))
            extra = ((probe_x, y, probe_z), reach, door, obj)
            words += [fbits(probe_x), fbits(y), fbits(probe_z), fbits(reach), door, obj]
        cases.append(("floor" if floor else "examine", words, flags, areas, (x, y, z), angle, match, extra))

    text = "\n".join(op + " " + " ".join("%x" % w for w in words) for op, words, *_ in cases) + "\n"
    done = subprocess.run([probe], input=text.encode(), stdout=subprocess.PIPE, check=True)
    lines = done.stdout.decode().splitlines()
    if len(lines) != len(cases):
        print("probe answered %d of %d cases" % (len(lines), len(cases)))
        return 1
    failures = 0
    hits = {"floor": 0, "examine": 0}
    for (op, words, flags, areas, pos, angle, match, extra), line in zip(cases, lines):
        got = [int(w, 16) for w in line.split()]
        state = State(*flags)
        if op == "floor":
            want = floor_reference(state, areas, pos, angle, match)
            hits[op] += bool(want[4] & 0x200)
        else:
            want = examine_reference(state, areas, pos, angle, match, *extra)
            hits[op] += want[0]
        want = [w & 0xFFFFFFFF for w in want]
        if got != want:
            failures += 1
            if failures <= 10:
                print("%s angle %#x match %d at %s\n  areas %s\n  extra %s\n  probe     %s\n  reference %s"
                      % (op, angle, match, pos, areas, extra, [hex(w) for w in got], [hex(w) for w in want]))
    print("%d cases: %d floor hits, %d examine hits, %d differences" % (len(cases), hits["floor"], hits["examine"],
                                                                         failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
