#!/usr/bin/python3
"""Cross-checks the room object routines against a float32 re-implementation.

The world probe builds a room around one object, runs the World's passes for
some ticks and answers the object's state after each; this script computes
the same states with numpy in single precision, a quarter-wave sine table of
its own and the console random generator, and compares the bits:

  spin          yaw += (u16)(int)(aspd * 0.5 * 182.04445) per tick
  fade          alpha = (u8)min(255, max(0, (target - alpha) / frames + alpha)),
                frames - 1 per tick; no frames (or a NaN) reach the target at once
  scroll        U += 32 per tick; when the scroll word (U offset & 0x3FF) returns
                to 0, U is shifted back by 1024
  cart          60 ticks from the setup point between path points 11 and 12,
                around point 13 back to point 7, with the bend shake drawn from
                the console generator, the fades, and the stop by event flag 60
  door          the player walking into a leaf and pushing it, the turn with the player riding on it and
                the end one degree before 0

Usage: room_objects_crosscheck.py <world-probe>
"""
import ctypes
import math
import subprocess
import sys

import numpy as np

F = np.float32
UNIT = np.array([0x38C90FDB], dtype=np.uint32).view(F)[0]
# The quarter-wave table: the platform's sinf of each float product, as the
# runtime's table holds it (a double sine rounded to float differs in the
# last place for some entries).
_LIBM = ctypes.CDLL("libm.so.6")
_LIBM.sinf.restype = ctypes.c_float
_LIBM.sinf.argtypes = [ctypes.c_float]
TABLE = np.array([_LIBM.sinf(float(x)) for x in np.arange(16384, dtype=F) * UNIT], dtype=F)
DEG = F(182.04445)


def sin16(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = TABLE[16383 - q] if a & 0x4000 else TABLE[q]
    return F(-v) if a & 0x8000 else F(v)


def cos16(a):
    a &= 0xFFFFFFFF
    q = a & 0x3FFF
    v = TABLE[q] if a & 0x4000 else TABLE[16383 - q]
    return F(-v) if ((a >> 14) ^ (a >> 15)) & 1 else F(v)


def i32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def i16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def trunc_i32(x):
    """saturate_cast<int32> of a float32."""
    x = float(x)
    if math.isnan(x):
        return 0
    if x >= 2.0 ** 31:
        return 2 ** 31 - 1
    if x <= -2.0 ** 31:
        return -2 ** 31
    return int(x)


def trunc_u8(x):
    x = float(x)
    if math.isnan(x) or x <= 0:
        return 0
    return 255 if x >= 256 else int(x)


def fbits(x):
    return int(np.array([x], dtype=F).view(np.uint32)[0])


def words_f(x):
    return fbits(F(x))


class Rand:
    def __init__(self, seed):
        self.seed = seed & 0xFFFFFFFF

    def next(self):
        self.seed = (self.seed * 1103515245 + 12345) & 0xFFFFFFFF
        return self.seed & 0x7FFFFFFF


def probe_run(probe, lines):
    text = "\n".join(name + " " + " ".join("%x" % (w & 0xFFFFFFFF) for w in words) for name, words in lines) + "\n"
    out = subprocess.run([probe], input=text.encode(), stdout=subprocess.PIPE, check=True).stdout.decode()
    answers = []
    for line in out.splitlines():
        if line.startswith("!") or line == "?":
            raise SystemExit("probe: " + line)
        answers.append([int(w, 16) for w in line.split()])
    return answers


# ---- the references ----

def spin(aspd, yaw, ticks):
    step = trunc_i32(F(F(aspd) * F(0.5)) * DEG) & 0xFFFF
    out = []
    for _ in range(ticks):
        yaw = i32(yaw + step)
        out += [yaw & 0xFFFFFFFF, yaw & 0xFFFFFFFF]
    return out


def fade(target, frames, alpha, ticks):
    target, frames = F(target), F(frames)
    kept = None
    active = 1
    out = []
    for _ in range(ticks):
        if active:
            current = F(kept if kept is not None else alpha)
            if frames > 0:
                new = F(F(F(target - current) / frames) + current)
                new = max(F(0), new) if not np.isnan(new) else F(0)
            else:
                new = max(F(0), target) if not np.isnan(target) else F(0)
            kept = trunc_u8(min(F(255), new))
            frames = F(frames - F(1))
            if not frames > 0:
                active = 0
        out += [0xFFFFFFFF if kept is None else kept, fbits(frames), active]
    return out


def scroll(ticks):
    uv, u0, u1 = 0, 100, 200
    out = []
    for _ in range(ticks):
        uv = (uv + 32) & 0x3FF
        u0, u1 = i16(u0 + 32), i16(u1 + 32)
        if uv == 0:
            u0, u1 = i16(u0 - 1024), i16(u1 - 1024)
        out += [uv, u0 & 0xFFFFFFFF, u1 & 0xFFFFFFFF, 1]
    return out


def cart(seed, ticks, flag_tick, points):
    rand = Rand(seed)
    n = len(points)

    def point(i):
        x, z, h = points[max(0, min(i, n - 1))]
        return F(x), F(z), i32(h)

    s = dict(mode=0, req=0, index=0, counter=0, black=0, target=0, bx=F(0), bz=F(0), shake=F(0), trav=F(0))
    x, z, yaw = F(0), F(0), 0
    rm, ev60 = 0, False
    fades = []
    out = []
    for t in range(ticks):
        if t == 1:
            rm |= 1
        if t == flag_tick:
            ev60 = True
        if not rm & 1:
            if s["mode"] == 0:
                x11, z11, _ = point(11)
                x12, z12, h12 = point(12)
                dx, dz = F(x12 - x11), F(z12 - z11)
                s["trav"] = F(F(np.sqrt(F(dx * dx + dz * dz))) * F(0.75))
                s["bx"], s["bz"] = F(x11 + F(F(0.75) * dx)), F(z11 + F(F(0.75) * dz))
                x, z = s["bx"], s["bz"]
                yaw = 0
                s["target"] = i32(h12 - 0x4000)
                s.update(shake=F(0), index=11, counter=0, black=0, req=0, mode=1)
            elif s["mode"] == 2:
                s["counter"] += 1
                if s["counter"] == 4:
                    fades.append((0x12345678, 20))
                    s["mode"], s["req"] = 0, 0
        elif s["mode"] == 1:
            x, z = s["bx"], s["bz"]
            diff = s["target"] - yaw
            step = abs(diff) // 16
            yaw = i32(yaw + (step if diff >= 0 else -step))
            ax, az, _ = point(s["index"])
            bx, bz, _ = point(s["index"] + 1)
            vx, vz = F(bx - ax), F(bz - az)
            length = F(np.sqrt(F(F(vx * vx) + F(vz * vz))))
            if length > 0:
                dx, dz = F(F(0.25) * F(vx / length)), F(F(0.25) * F(vz / length))
                s["bx"], s["bz"] = F(s["bx"] + dx), F(s["bz"] + dz)
                x, z = F(x + dx), F(z + dz)
            s["trav"] = F(s["trav"] + F(0.25))
            stopped = False
            if length <= s["trav"]:
                s["index"] += 1
                s["trav"] = F(0)
                s["target"] = i32(point(s["index"] + 1)[2] - 0x4000)
                if (s["target"] >> 8) & 0xFF != (yaw >> 8) & 0xFF:
                    s["shake"] = F(0.8)
                if s["index"] > 13:
                    s["index"] = 7
                    rx, rz, rh = point(7)
                    s["bx"], s["bz"], x, z = rx, rz, rx, rz
                    s["target"] = i32(rh - 0x4000)
                    yaw = s["target"]
                    if ev60:
                        rm &= ~1
                        s["counter"], s["mode"] = 0, 2
                        stopped = True
                    else:
                        s["req"] = 1
                        fades.append((0x12345678, 30))
            if not stopped:
                u1 = F(F(rand.next()) / F(2147483648.0))
                x = F(s["bx"] + F(F(u1 * s["shake"]) / F(2)))
                u2 = F(F(rand.next()) / F(2147483648.0))
                z = F(s["bz"] + F(F(u2 * s["shake"]) / F(2)))
                if s["shake"] > 0:
                    s["shake"] = F(s["shake"] * F(0.9))
                    if s["shake"] < F(0.1):
                        s["shake"] = F(0)
                if s["index"] == 13 and s["trav"] >= F(length / F(2)) and not s["black"]:
                    s["black"] = 1
                    fades.append((0xFF000000, 30))
                if s["req"] and s["index"] == 11 and s["trav"] >= F(F(0.75) * length):
                    rm &= ~1
                    s["mode"] = 0
        last = fades[-1] if fades else (0, 0)
        out += [s["mode"], s["index"], fbits(s["trav"]), fbits(s["bx"]), fbits(s["bz"]), fbits(x), fbits(z),
                yaw & 0xFFFFFFFF, fbits(s["shake"]), len(fades), last[0], last[1], rm]
    return out


def door(o, yaw, px, pz, heading, held, control, ticks, walk):
    ox, oy, oz = F(o[0]), F(o[1]), F(o[2])
    px, pz = F(px), F(pz)
    ctl = [1, 0, control, 0]
    mode, push, reach = 0, 0, F(0)
    q, ev2, clock = 0, 0, 0
    target, flag = 0, 0
    word = heading
    out = []
    for _ in range(ticks):
        if ctl[2] == 22 and ctl[3] == 0:
            ctl[3] = 5
        if ctl[2] != 22:
            px = F(px + F(F(walk) * -sin16(word & 0xFFFF)))
            pz = F(pz + F(F(walk) * -cos16(word & 0xFFFF)))
        h = word & 0xFFFF
        if oy >= F(1) and mode != 4:
            if mode == 0:
                mode, push = 1, 0
            elif mode == 1:
                ax, az = sin16(yaw), cos16(yaw)
                dl = F(np.sqrt(F(F(ax * ax) + F(0) + F(az * az))))
                dx, dz = (F(ax / dl), F(az / dl)) if dl > 0 else (ax, az)
                vx, vz = F(px - ox), F(pz - oz)
                v2 = F(F(F(vx * vx) + F(0)) + F(vz * vz))
                if v2 == 0:
                    cx, cz = ox, oz
                else:
                    tt = F(F(F(vx * dx) + F(0)) + F(vz * dz))
                    cx, cz = F(ox + F(dx * tt)), F(oz + F(dz * tt))
                t = F(np.sqrt(F(F(F(cx - ox) * F(cx - ox)) + F(F(cz - oz) * F(cz - oz)))))
                if t > F(10):
                    t = F(10)
                    cx, cz = F(ox + F(F(10) * ax)), F(oz + F(F(10) * az))
                to_player = F(np.sqrt(F(F(F(px - ox) * F(px - ox)) + F(F(pz - oz) * F(pz - oz)))))
                from_leaf = F(np.sqrt(F(F(F(px - cx) * F(px - cx)) + F(F(pz - cz) * F(pz - cz)))))
                with np.errstate(all="ignore"):
                    along = F(F(F(ax * F(px - ox)) + F(az * F(pz - oz))) / to_player)
                if along > 0 and to_player <= F(t + F(3.5)) and from_leaf < F(3.5) and from_leaf > 0:
                    ux, uz = F(F(px - cx) / from_leaf), F(F(pz - cz) / from_leaf)
                    px, pz = F(cx + F(F(3.5) * ux)), F(cz + F(F(3.5) * uz))
                    facing = F(F(ux * -sin16(h)) + F(uz * -cos16(h)))
                    if t >= F(8.4) or facing >= F(-0.7) or not held & 1 or q & 0x80:
                        push = 0
                    elif ctl[2] in (3, 4, 5):
                        push += 1
                        if push > 5:
                            side = F(F(-sin16(yaw + 0x4000) * -sin16(h)) + F(-cos16(yaw + 0x4000) * -cos16(h)))
                            target = i32(yaw + 0x4000) if side > 0 else i32(yaw - 0x4000)
                            mode = 2 if side > 0 else 3
                            q |= 0x80
                            ctl[2], ctl[3] = 22, 0
                            reach = t
                            flag = 1
            else:
                if ctl[3] != 5:
                    if not q & 0x80:
                        mode = 1
                else:
                    pushing = held & 1
                    clockwise = mode == 2
                    if pushing:
                        k = ((clock // 65536) * 819) & 0x7FFF
                        d = trunc_i32(F(sin16(k) * DEG)) & 0xFFFF
                        yaw = i32(yaw - d) if clockwise else i32(yaw + d)
                        word = (word & 0xFFFF0000) | ((yaw + (0x4000 if clockwise else -0x4000)) & 0xFFFF)
                    leaf = 0x4000 if clockwise else -0x4000
                    px = F(F(ox - F(sin16(yaw + 0x8000) * reach)) - F(sin16(yaw - leaf) * F(3.5)))
                    pz = F(F(oz - F(cos16(yaw + 0x8000) * reach)) - F(cos16(yaw - leaf) * F(3.5)))
                    if abs(i16(yaw)) < 182:
                        yaw, mode, ev2 = 0, 4, 1
                        ctl[3] = 6
                    elif not pushing:
                        mode = 1
        clock += 0x10000
        out += [mode, push, fbits(reach), yaw & 0xFFFFFFFF, fbits(px), fbits(pz), word, ctl[2], ctl[3],
                target & 0xFFFFFFFF, flag, q, ev2]
    return out


def main():
    probe = sys.argv[1]
    cases = []  # (name, op, words, expected)
    for aspd, yaw, ticks in [(4, 0, 5), (-3, 0xFFF0, 4), (0, 5, 2), (32767, 0xFFFF, 3), (-32768, 0, 3), (1, 0, 200)]:
        cases.append(("spin aspd %d" % aspd, "object_spin", [aspd, yaw, ticks], spin(aspd, yaw, ticks)))
    for target, frames, alpha, ticks in [(0, 4, 128, 6), (255, 3, 10, 4), (0, 0, 90, 2), (0, -2, 90, 2),
                                         (200, float("nan"), 10, 2), (float("nan"), 3, 40, 3), (300, 2, 0, 3),
                                         (-50, 1, 200, 2), (64, 7.5, 1, 9)]:
        cases.append(("fade %r %r %r" % (target, frames, alpha), "object_fade",
                      [words_f(target), words_f(frames), alpha, ticks], fade(target, frames, alpha, ticks)))
    cases.append(("scroll", "object_scroll", [70], scroll(70)))
    rng = np.random.default_rng(0x0B1EC7)
    loops = []
    for k in range(16):
        a = 2 * math.pi * k / 16
        r = 300.0 if k == 13 else 400.0
        loops.append((r * math.cos(a), 250.0 * math.sin(a), (k * 0x1000 + 0x4000) & 0xFFFF))
    repeated = list(loops)
    repeated[12] = repeated[11]  # a path point that repeats: no direction for one segment
    small = [(float(rng.uniform(-2, 2)), float(rng.uniform(-2, 2)), int(rng.integers(0, 65536))) for _ in range(15)]
    for name, points, seed, flag_tick in [("cart loop", loops, 7, 1000), ("cart stops", loops, 99, 5),
                                          ("cart repeated point", repeated, 3, 1000), ("cart small", small, 12, 40)]:
        words = [seed, 60 if name != "cart stops" else 2600, flag_tick, len(points)]
        for x, z, h in points:
            words += [words_f(x), words_f(z), h]
        cases.append((name, "object_cart", words, cart(seed, words[1], flag_tick, points)))
    yaw0 = 0x3000
    ax, az = float(sin16(yaw0)), float(cos16(yaw0))
    nx, nz = float(cos16(yaw0)), -float(sin16(yaw0))
    for name, dist, side, heading, held, control in [("door turns", 5.0, 2.0, yaw0 + 0x4000, 1, 3),
                                                     ("door not held", 5.0, 2.0, yaw0 + 0x4000, 0, 3),
                                                     ("door far", 9.0, 2.0, yaw0 + 0x4000, 1, 4),
                                                     ("door back turned", 5.0, 2.0, yaw0 - 0x4000, 1, 5),
                                                     ("door other side", 4.0, -3.0, yaw0 - 0x4000, 1, 3),
                                                     ("door on the axis", 4.0, 0.0, yaw0, 1, 3)]:
        px, pz = 1.0 + dist * ax + side * nx, -2.0 + dist * az + side * nz
        words = [words_f(1.0), words_f(2.0), words_f(-2.0), yaw0, words_f(px), words_f(pz), heading & 0xFFFF, held,
                 control, 160, words_f(0.1)]
        cases.append((name, "object_door", words,
                      door((1.0, 2.0, -2.0), yaw0, px, pz, heading & 0xFFFF, held, control, 160, 0.1)))
    low = [words_f(1.0), words_f(0.5), words_f(-2.0), yaw0, words_f(3.0), words_f(0.0), 0, 1, 3, 10, words_f(0.1)]
    cases.append(("door below 1.0", "object_door", low, door((1.0, 0.5, -2.0), yaw0, 3.0, 0.0, 0, 1, 3, 10, 0.1)))

    answers = probe_run(probe, [(op, words) for _, op, words, _ in cases])
    failures = 0
    for (name, _, _, expected), got in zip(cases, answers):
        if got != [w & 0xFFFFFFFF for w in expected]:
            failures += 1
            first = next(i for i, (a, b) in enumerate(zip(got + [None] * len(expected), expected)) if a != (b & 0xFFFFFFFF))
            print("%s: differs at word %d: %s, expected %s" % (name, first, got[first:first + 13],
                                                             [w & 0xFFFFFFFF for w in expected[first:first + 13]]))
    # The scenarios reach what they are about.
    def states(name, word):
        expected = cases[[c[0] for c in cases].index(name)][3]
        return expected[word::13]
    assert 4 in states("door turns", 0), "the door did not finish"
    assert 2 in states("cart stops", 0), "the cart did not arrive"
    assert 7 in states("cart small", 1), "the small cart did not come round"
    if failures:
        print("%d of %d cases differ" % (failures, len(cases)))
        return 1
    print("%d room object cases agree" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
