#!/usr/bin/python3
"""An implementation of its own of the motion routine, checked against the probe.

Writes thousands of random cases (clips of every routine and shape, tail keys,
attribute lists, frame positions at and beyond both ends, ping-pong, every
mode bit, blend counts and rates, mirror tables with negative and missing
entries, undriven, angle-keeping and converted-order nodes, models smaller
than the clip), has set-motion-probe run them, and recomputes each one here in
numpy float32: the result, the five state words, the report and every node's
position and angles must match exactly. The platform's sinf, atan2f and asinf
are called through ctypes, as the routine's own build calls them.

Then the rotation-order conversion on its own: numpy rotation matrices of
angles before and after a conversion to the other order and back agree within
1e-3.

Usage: set_motion_ref.py <set-motion-probe>
"""
import ctypes
import ctypes.util
import pathlib
import random
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from console_math import cos16, sin16  # noqa: E402  (the shared sine table)

F = np.float32
# Scalar draws come from Python's generator (a numpy generator costs
# microseconds a scalar draw), whole key lists from numpy's in one call.
RNG = random.Random(0x5E7A)
BULK = np.random.default_rng(0x5E7A)
CASES = 4000

LIBM = ctypes.CDLL(ctypes.util.find_library("m"))
LIBM.asinf.restype = ctypes.c_float
LIBM.asinf.argtypes = [ctypes.c_float]
LIBM.atan2f.restype = ctypes.c_float
LIBM.atan2f.argtypes = [ctypes.c_float, ctypes.c_float]

TO_UNITS = F(10430.381)

REPORTS = ["frm_num 0", "mtn_tp fehlt bei mtn_md 0x2", "atrP ausserhalb von frm_num", "md2P ausserhalb der Motion",
           "objP/owP-Index ausserhalb des Modells", "NormalTbl[64] ueberschritten", "SetMtnFast ohne Wurzelschluessel",
           "SetMtnFastHokan ohne Wurzelschluessel"]


class Stop(Exception):
    """Ends a pose routine."""


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def trunc32(x):
    x = float(x)
    if x != x:
        return 0
    if x >= 2.0 ** 31:
        return 2 ** 31 - 1
    if x <= -2.0 ** 31:
        return -2 ** 31
    return int(x)


def units(radians):
    return trunc32(F(radians) * TO_UNITS)


def to_other_order(a):
    s0, c0, s1, c1, s2, c2 = sin16(a[0]), cos16(a[0]), sin16(a[1]), cos16(a[1]), sin16(a[2]), cos16(a[2])
    return [units(LIBM.atan2f(c2 * s0 - s2 * s1 * c0, s2 * s1 * s0 + c2 * c0)),
            units(LIBM.atan2f(s1, c2 * c1)), units(LIBM.asinf(s2 * c1))]


def from_other_order(b):
    s0, c0, s1, c1, s2, c2 = sin16(b[0]), cos16(b[0]), sin16(b[1]), cos16(b[1]), sin16(b[2]), cos16(b[2])
    return [units(LIBM.atan2f(s2 * s1 * c0 + c1 * s0, c1 * c0 - s2 * s1 * s0)),
            units(LIBM.asinf(c2 * s1)), units(LIBM.atan2f(s2, c2 * c1))]


# --- the routine ----------------------------------------------------------------

class Call:
    def __init__(self, case, report):
        self.__dict__.update(case)
        self.report = report

    def say(self, text):
        if not self.report:
            self.report.append(text)


def key(keys, k):
    return keys[min(k, len(keys) - 1)]


def blend_angle(cur, target, x):
    return s32(cur + trunc32(F(s16(target - cur)) * x))


def blend_rotation(node, target, x, converted):
    cur = node["a"]
    alt = [s32(cur[0] + 0x8000), s32(0x8000 - cur[1]), s32(cur[2] + 0x8000)]
    d1 = sum(abs(s16(t - c)) for c, t in zip(cur, target))
    d2 = sum(abs(s16(t - c)) for c, t in zip(alt, target))
    if d1 > d2:
        cur = alt
    if converted:
        b = to_other_order(cur)
        g = to_other_order(target)
        node["a"] = from_other_order([blend_angle(b[i], g[i], x) for i in range(3)])
    else:
        node["a"] = [blend_angle(cur[i], target[i], x) for i in range(3)]


def place(call, node, p):
    if call.blending and not call.mode & 0x100:
        node["p"] = [node["p"][i] + (p[i] - node["p"][i]) * call.x for i in range(3)]
    else:
        node["p"] = list(p)


def key_index(call):
    k = int(call.frm_no / 65536)
    if k < 0:
        return 0
    if k >= call.frames + call.tail:
        return call.frames - 1
    return k


def exists(call, c):
    return c < len(call.positions) and c < len(call.angles)


def walk(call, consume_undriven, apply):
    c = 0
    j = 0
    while c < len(call.positions):
        if call.mirrored:
            if j >= len(call.table):
                call.say(REPORTS[4])
                return
            n = call.table[j]
        else:
            if j >= 64:
                call.say(REPORTS[5])
                return
            n = j
        j += 1
        if n < 0:
            call.say(REPORTS[4])
            return
        if n >= len(call.nodes) or n >= len(call.flags):
            if not exists(call, c):
                call.say(REPORTS[3])
                return
            c += 1
            continue
        if call.flags[n] & 4:
            if consume_undriven:
                c += 1
            continue
        if not exists(call, c):
            call.say(REPORTS[3])
            return
        apply(call.nodes[n], call.flags[n], c)
        c += 1


def target_of(call, c, k):
    keys = call.angles[c]
    if not keys:
        return [0, 0, 0]
    a = key(keys, k)
    return [a[0], -a[1], -a[2]] if call.mirrored else list(a)


def translation(call, keys, k):
    p = list(key(keys, k))
    if call.mirrored:
        p[0] = -p[0]
    return p


def fast(call, blended):
    root = 0
    if call.mirrored:
        root = call.table[0]
        if root < 0:
            call.say(REPORTS[4])
            return
    if root >= len(call.nodes) or root >= len(call.flags) or not exists(call, 0):
        return
    if not call.positions[0]:
        call.say(REPORTS[7] if blended else REPORTS[6])
        return
    k = key_index(call)
    p = translation(call, call.positions[0], k)
    if blended:
        place(call, call.nodes[root], p)
    else:
        call.nodes[root]["p"] = p

    def apply(node, flags, c):
        if flags & 2:
            return
        if blended:
            blend_rotation(node, target_of(call, c, k), call.x, bool(flags & 8))
        else:
            node["a"] = target_of(call, c, k)
    walk(call, False, apply)


def per_channel(call, blended):
    k = key_index(call)

    def apply(node, flags, c):
        if call.positions[c]:
            p = translation(call, call.positions[c], k)
            if blended:
                place(call, node, p)
            else:
                node["p"] = p
        if flags & 2:
            return
        if blended:
            blend_rotation(node, target_of(call, c, k), call.x, False)
        elif not call.angles[c]:
            node["a"][0] = 0
        else:
            node["a"] = target_of(call, c, k)
    walk(call, blended, apply)


def sampled(call):
    k = key_index(call)
    unclamped = int(call.frm_no / 65536)
    nxt = k + 1 if ((unclamped + 1) & 0xFFFFFFFF) < call.frames else 0
    f = F(call.frm_no & 0xFFFF) * F(1 / 65536)

    def apply(node, flags, c):
        if call.positions[c]:
            a, b = key(call.positions[c], k), key(call.positions[c], nxt)
            p = [a[i] + (b[i] - a[i]) * f for i in range(3)]
            if call.mirrored:
                p[0] = -p[0]
            place(call, node, p)
        if flags & 2:
            return
        t = [0, 0, 0]
        if call.angles[c]:
            a, b = key(call.angles[c], k), key(call.angles[c], nxt)
            t = [trunc32(F(s16(a[i])) + F(s16(b[i] - a[i])) * f) for i in range(3)]
            if call.mirrored:
                t = [t[0], s32(-t[1]), s32(-t[2])]
        if call.blending:
            blend_rotation(node, t, call.x, False)
        else:
            node["a"] = t
    walk(call, False, apply)


def set_motion(case):
    """(result, state words, report) of one call; case["nodes"] is posed in place."""
    st = dict(case["state"])
    report = []
    call = Call(case, report)
    if call.frames == 0:
        return 0, st, REPORTS[0]
    call.mirrored = bool(call.mode & 2)
    if call.mirrored and not call.table:
        return 0, st, REPORTS[1]
    call.frm_no = st["frm_no"]
    call.blending = st["hokan_count"] != 0
    if call.blending:
        if call.mode & 0x20:
            call.x = F(1) / F(st["hokan_count"] & 0xFFFFFFFF) - F(st["hokan_rate"]) * F(1 / 65536)
        else:
            call.x = F(65536 - st["hokan_rate"]) * F(1 / 65536)
    else:
        call.x = F(1)
    if call.mode & 8 or call.format & 0x20:
        sampled(call)
    elif call.format & 0x10:
        per_channel(call, call.blending)
    else:
        fast(call, call.blending)
    if call.blending:
        st["hokan_count"] = s32(st["hokan_count"] - 1)
    if call.track:
        f = st["frm_no"] >> 16
        if 0 <= f < len(call.track):
            st["mtn_atr"] = call.track[f] & 0xFFFF
        else:
            call.say(REPORTS[2])
    end = min(call.frames * 65536, 2 ** 31)
    ping_pong = call.mode & 1
    pos = st["frm_no"] + (-call.increment if ping_pong and st["mtn_rev"] != 0 else call.increment)

    def word(v):
        return max(-2 ** 31, min(2 ** 31 - 1, v))
    result = 0
    if ping_pong:
        if pos <= 0 or pos >= end - 65536:
            st["mtn_rev"] = ~st["mtn_rev"]
    elif pos < 0:
        pos += end
        result = -1
    elif pos >= end:
        pos -= end
        result = 1
    st["frm_no"] = word(pos)
    return result, st, report[0] if report else ""


# --- random cases -----------------------------------------------------------------

def ints(low, high, count):
    """count integers drawn from [low, high)."""
    return [RNG.randrange(low, high) for _ in range(count)]


def floats(low, high):
    """Three float32 values drawn from [low, high)."""
    return [F(RNG.uniform(low, high)) for _ in range(3)]


def pick(*choices):
    return choices[RNG.randrange(len(choices))]


def random_case():
    frames = int(pick(0, 1, 2, 3, 5, 8, 12)) if RNG.random() < 0.03 else RNG.randrange(1, 13)
    tail = RNG.randrange(0, 4)
    channels = int(pick(0, 1, 2, 5, 12, 22, 30, 70)) if RNG.random() < 0.1 else RNG.randrange(1, 25)
    keys = frames + tail
    positions, angles = [], []
    for c in range(channels):
        count = keys if RNG.random() < 0.95 else RNG.randrange(1, keys + 2)
        positions.append([] if RNG.random() < 0.1 else
                         [list(row) for row in BULK.uniform(-40, 40, (count, 3)).astype(F)])
        angles.append([] if RNG.random() < 0.1 else
                      BULK.integers(0, 65536, (count, 3)).tolist())
    rotation_channels = channels if RNG.random() < 0.95 else RNG.randrange(0, channels + 1)
    track = []
    if RNG.random() < 0.5:
        length = frames if RNG.random() < 0.9 else RNG.randrange(1, frames + 3)
        track = ints(-32768, 32768, length)
    nodes = RNG.randrange(0, 28) if RNG.random() < 0.2 else channels + RNG.randrange(0, 3)
    flag_count = nodes if RNG.random() < 0.9 else RNG.randrange(0, nodes + 2)
    flags = [int(pick(0, 0, 0, 2, 4, 8, 8, 10, 12, 6, 0x10)) for _ in range(flag_count)]
    table = []
    if RNG.random() < 0.6:
        table = list(range(max(nodes, 1)))
        RNG.shuffle(table)
        table = table[:RNG.randrange(1, max(nodes, 1) + 1)]
        if RNG.random() < 0.2:
            table[RNG.randrange(len(table))] = int(pick(-1, -128, 127, nodes, nodes + 1))
        if RNG.random() < 0.2:
            table += ints(-3, nodes + 3, RNG.randrange(1, 6))
    mode = 0
    for bit in (1, 2, 8, 0x20, 0x100):
        if RNG.random() < (0.5 if bit == 2 else 0.3):
            mode |= bit
    if RNG.random() < 0.1:
        mode |= RNG.getrandbits(32) & ~0x12B
    frm = RNG.randrange(-2 * 65536, (keys + 2) * 65536)
    if RNG.random() < 0.1:
        frm = int(pick(0, -0x8000, -1, 2 ** 31 - 1, -2 ** 31, frames * 65536, (frames - 1) * 65536))
    state = {"frm_no": s32(frm),
             "mtn_rev": int(pick(0, 0, -1, 1, 0x1234)),
             "hokan_count": int(pick(0, 0, 1, 2, 3, 4, 8, 16, -1, 2 ** 31 - 1, -2 ** 31)),
             "mtn_atr": RNG.randrange(-5, 70000),
             "hokan_rate": int(pick(0, 0, 0x8000, 0xA666, 0xC000, 0x10000, 0x20000, -0x8000,
                                    RNG.randrange(0, 0x10000)))}
    increment = int(pick(0, 0x10000, -0x10000, 0x8000, 0x18000, -0x30000, RNG.randrange(-0x80000, 0x80000),
                         2 ** 31 - 1, -2 ** 31))
    node_list = []
    for _ in range(nodes):
        angle_range = 2 ** 31 if RNG.random() < 0.05 else 90000
        node_list.append({"p": floats(-60, 60), "a": ints(-angle_range, angle_range, 3)})
    return {"format": int(pick(0x40, 0x10, 0x20, 0x30, 0x80 | 0x10)), "frames": frames, "tail": tail,
            "positions": positions, "angles": angles[:rotation_channels], "all_angles": angles,
            "rotation_channels": rotation_channels, "track": track, "state": state, "increment": increment,
            "mode": mode, "table": table, "nodes": node_list, "flags": flags}


def fbits(values):
    """The float32 bit patterns of a list of values, converted in one array."""
    return np.array(values, dtype=F).view(np.uint32).tolist()


def words(case):
    w = [case["format"], case["frames"], case["tail"], len(case["positions"])]
    for c in range(len(case["positions"])):
        w.append(len(case["positions"][c]))
        w += fbits([v for p in case["positions"][c] for v in p])
        w.append(len(case["all_angles"][c]))
        for a in case["all_angles"][c]:
            w += a
    w.append(len(case["track"]))
    w += case["track"]
    w.append(case["rotation_channels"])
    st = case["state"]
    w += [st["frm_no"], st["mtn_rev"], st["hokan_count"], st["mtn_atr"], st["hokan_rate"]]
    w += [case["increment"], case["mode"], len(case["table"])] + case["table"]
    w.append(len(case["nodes"]))
    w += node_words(case["nodes"])
    w.append(len(case["flags"]))
    w += case["flags"]
    return " ".join("%x" % (v & 0xFFFFFFFF) for v in w)


def node_words(nodes):
    """Each node's position bits followed by its three angles."""
    bits = fbits([v for n in nodes for v in n["p"]])
    w = []
    for i, n in enumerate(nodes):
        w += bits[3 * i:3 * i + 3] + n["a"]
    return w


def expected_words(case):
    nodes = [{"p": list(n["p"]), "a": list(n["a"])} for n in case["nodes"]]
    run = dict(case, nodes=nodes)
    result, st, report = set_motion(run)
    code = REPORTS.index(report) + 1 if report else 0
    w = [result, st["frm_no"], st["mtn_rev"], st["hokan_count"], st["mtn_atr"], st["hokan_rate"], code]
    w += node_words(nodes)
    return [v & 0xFFFFFFFF for v in w]


def rotations(angles):
    """Row-vector rotation matrices of angle triples in the console's order,
    one 3x3 matrix a triple."""
    r = (np.array(angles, dtype=np.int64) & 0xFFFF).astype(np.float64) * 2 * np.pi / 65536
    s, c = np.sin(r), np.cos(r)
    one, zero = np.ones(len(r)), np.zeros(len(r))

    def matrices(rows):
        return np.stack([np.stack(row, axis=-1) for row in rows], axis=-2)
    mx = matrices([[one, zero, zero], [zero, c[:, 0], s[:, 0]], [zero, -s[:, 0], c[:, 0]]])
    my = matrices([[c[:, 1], zero, -s[:, 1]], [zero, one, zero], [s[:, 1], zero, c[:, 1]]])
    mz = matrices([[c[:, 2], s[:, 2], zero], [-s[:, 2], c[:, 2], zero], [zero, zero, one]])
    return mx @ my @ mz


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    cases = [random_case() for _ in range(CASES)]
    text = "\n".join(words(c) for c in cases) + "\n"
    done = subprocess.run([sys.argv[1]], input=text.encode(), stdout=subprocess.PIPE, check=True)
    lines = done.stdout.decode().splitlines()
    if len(lines) != len(cases):
        raise SystemExit("probe answered %d of %d cases" % (len(lines), len(cases)))
    failures = []
    seen = set()
    for i, (case, line) in enumerate(zip(cases, lines)):
        got = [int(w, 16) for w in line.split()]
        want = expected_words(case)
        seen.add(("sampled" if case["mode"] & 8 or case["format"] & 0x20 else
                  "per-channel" if case["format"] & 0x10 else "fast",
                  case["state"]["hokan_count"] != 0))
        if got != want:
            failures.append("case %d: %s\n  got  %s\n  want %s" % (
                i, words(case), " ".join("%x" % v for v in got), " ".join("%x" % v for v in want)))
    if len(seen) != 6:
        failures.append("not every pose routine ran: %s" % sorted(seen))

    angles = [ints(-32768, 32768, 3) for _ in range(3000)]
    backs = [from_other_order(to_other_order(a)) for a in angles]
    worst = float(np.abs(rotations(angles) - rotations(backs)).max())
    if worst > 1e-3:
        failures.append("converted rotation order round trip differs by %g" % worst)

    for f in failures[:10]:
        print(f)
    if failures:
        raise SystemExit("%d failures" % len(failures))
    print("%d motion cases match; rotation order round trip within %.2g" % (len(cases), worst))


if __name__ == "__main__":
    main()
