#!/usr/bin/python3
"""Cross-checks the characters in motion against an independent evaluation.

The preview scene's corner light is recomputed from its normals with the light
(4, 6, 10); a falling object's corners are moved by its placement and the tilt
about its own position (a quarter turn at 30 ticks); the motion clock is the
signed remainder of clock + rate by the clip length; lip streams are played
tick by tick (shape, next shape, blend fraction and scale) and the face pose
must equal the curve blend of the mouth shapes on the lip channels and the
sampled key elsewhere. Floats agree to 1e-4.

Usage: actor_crosscheck.py <world-probe>
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from word_probe import Probe

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from world_matrix_reference import (F, close, fbits, ffrom, point, rotate_x, rotate_y, rotate_zyx, translate, unit)

RNG = np.random.default_rng(0x19)
LIP_MUSCLES = range(12, 26)


failures = []
cases = 0


def check(name, ok, detail=""):
    global cases
    cases += 1
    if not ok and len(failures) < 30:
        failures.append("%s: %s" % (name, detail))


def normalised(v):
    v = [F(c) for c in v]
    length = np.sqrt(F(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), dtype=F)
    return [c / length for c in v] if length > 0 else v


# --- the preview scene's light ------------------------------------------------

def check_scenes(probe, jobs):
    light = normalised([4, 6, 10])
    for handle, hidden, moving in jobs:
        words = probe.words(handle)
        check("preview ok", words[0] == 1, probe.lines[handle][:80])
        count = words[1]
        check("preview has triangles", count > 0)
        at = 2
        for _ in range(count):
            obj = words[at]
            at += 1
            check("hidden control %d removed" % obj, obj not in hidden)
            for _ in range(3):
                n = normalised([ffrom(w) for w in words[at:at + 3]])
                got = ffrom(words[at + 3])
                at += 4
                dot = n[0] * light[0] + n[1] * light[1] + n[2] * light[2]
                want = min(max(max(dot, F(0)) + F(0.2), F(0)), F(1))
                check("corner light", close([got], [want]), "normal %s: %s vs %s" % (n, got, want))


def queue_scenes(probe):
    jobs = []
    for _ in range(12):
        moving = int(RNG.random() < 0.6)
        clock = int(RNG.integers(0, 8 * 65536))
        hidden = sorted(set(int(c) for c in RNG.integers(0, 15, size=int(RNG.integers(0, 4)))))
        words = [moving, clock & 0xFFFFFFFF, clock >> 32, len(hidden)] + hidden
        jobs.append((probe.add("entity_scene", words), hidden, moving))
    return jobs


# --- the falling tilt -----------------------------------------------------------

def rotate3(m, n):
    x, y, z = F(n[0]), F(n[1]), F(n[2])
    return [(x * m[k] + y * m[4 + k]) + z * m[8 + k] for k in range(3)]


def fall_reference(timer, position, yaw, angles, corners):
    root = unit()
    translate(root, *position)
    rotate_zyx(root, *angles)
    tilt = unit()
    translate(tilt, *position)
    rotate_y(tilt, yaw)
    rotate_x(tilt, timer * 16384 // 30)
    rotate_y(tilt, -yaw)
    translate(tilt, *[-c for c in position])
    out = []
    for p, n in corners:
        out += point(tilt, point(root, p))
        out += rotate3(tilt, normalised(rotate3(root, n)))
    return out


def queue_falls(probe):
    jobs = []
    for timer in [0, 1, 7, 15, 29, 30] + [int(RNG.integers(0, 31)) for _ in range(20)]:
        position = [F(RNG.uniform(-100, 100)) for _ in range(3)]
        yaw = int(RNG.integers(0, 65536))
        angles = [int(RNG.integers(0, 65536)) for _ in range(3)]
        corners = [([F(RNG.uniform(-10, 10)) for _ in range(3)], [F(RNG.uniform(-1, 1)) for _ in range(3)])
                   for _ in range(6)]
        words = [timer] + [fbits(v) for v in position] + [yaw] + angles + [len(corners)]
        for p, n in corners:
            words += [fbits(v) for v in p] + [fbits(v) for v in n]
        jobs.append((probe.add("actor_fall", words), fall_reference(timer, position, yaw, angles, corners), timer))
    return jobs


# --- motion clocks --------------------------------------------------------------

def c_remainder(a, m):
    r = abs(a) % m
    return r if a >= 0 else -r


def queue_clocks(probe):
    jobs = []
    for _ in range(200):
        frames = int(RNG.integers(0, 40))
        span = frames * 65536
        clock = int(RNG.integers(-span - 1, span + 1)) if frames else int(RNG.integers(-(1 << 20), 1 << 20))
        rate = int(RNG.integers(-0x30000, 0x30000))
        if RNG.random() < 0.1:
            clock = int(RNG.integers(-(1 << 62), 1 << 62))
        want = 0 if frames == 0 else c_remainder(clock + rate, span)
        words = [clock & 0xFFFFFFFF, (clock >> 32) & 0xFFFFFFFF, rate & 0xFFFFFFFF, (rate >> 32) & 0xFFFFFFFF, frames]
        jobs.append((probe.add("clock_advance", words), want, (clock, rate, frames)))
    return jobs


# --- lip streams ----------------------------------------------------------------

def random_key(frame=0, curve=0):
    return {"muscle": [F(RNG.uniform(-1, 1)) for _ in range(32)],
            "jaw_units": int(RNG.integers(-3000, 3000)), "jaw_shift": F(RNG.uniform(-1, 1)),
            "gaze": [F(RNG.uniform(-1, 1)) for _ in range(3)],
            "tongue_units": [int(RNG.integers(-3000, 3000)) for _ in range(2)],
            "tongue_length": F(RNG.uniform(0.5, 1.5)), "frame": frame, "curve": curve}


def key_words(key):
    return ([fbits(m) for m in key["muscle"]] + [key["jaw_units"], fbits(key["jaw_shift"])] +
            [fbits(g) for g in key["gaze"]] + key["tongue_units"] + [fbits(key["tongue_length"]), key["frame"],
                                                                        key["curve"]])


def as_degrees(units):
    return F(units) * F(0.0054931640625)


def converted(key):
    """The key with its angle fields turned from units to degrees, as floats."""
    return {"muscle": key["muscle"], "jaw_angle": as_degrees(key["jaw_units"]), "jaw_shift": key["jaw_shift"],
            "gaze": key["gaze"], "tongue_x": as_degrees(key["tongue_units"][0]),
            "tongue_y": as_degrees(key["tongue_units"][1]), "tongue_length": key["tongue_length"],
            "curve": key["curve"]}


def raw(key):
    """The key as stored: angle fields are the units' bit patterns."""
    bits = lambda u: ffrom(u & 0xFFFFFFFF)
    return {"muscle": key["muscle"], "jaw_angle": bits(key["jaw_units"]), "jaw_shift": key["jaw_shift"],
            "gaze": key["gaze"], "tongue_x": bits(key["tongue_units"][0]), "tongue_y": bits(key["tongue_units"][1]),
            "tongue_length": key["tongue_length"]}


def pose_words(k):
    return ([fbits(m) for m in k["muscle"]] + [fbits(k["jaw_angle"]), fbits(k["jaw_shift"])] +
            [fbits(g) for g in k["gaze"]] + [fbits(k["tongue_x"]), fbits(k["tongue_y"]), fbits(k["tongue_length"])])


def curve_blend(a, b, t, scale):
    g = {0: t, 1: t * t}[a["curve"]]
    blend = lambda x, y: (x + (y - x) * g)
    out = dict(a)
    out["muscle"] = [blend(a["muscle"][i], b["muscle"][i]) * scale if i in LIP_MUSCLES else a["muscle"][i]
                     for i in range(32)]
    for f in ("jaw_angle", "jaw_shift", "tongue_x", "tongue_y", "tongue_length"):
        out[f] = blend(a[f], b[f]) * scale
    return out


def lip_reference(stream, row, bank, sampled, ticks):
    """Per tick (shape, next, flags, pose, x, scale), or the error text."""
    out = []
    flags, started, elapsed, duration, pos, shape, nxt = 4, False, 0, 0, 0, 0, 0
    for _ in range(ticks):
        face = dict(sampled)
        x = scale = None
        if flags & 4 and stream:
            if not started:
                started, elapsed, duration, pos = True, 0, 0, 0
            if elapsed >= duration:
                elapsed -= duration
                if pos >= len(stream):
                    return out, "unterminated lip stream"
                if stream[pos] == 255:
                    flags &= ~4
                    shape, started = 0, False
                else:
                    if pos + 2 >= len(stream):
                        return out, "truncated lip timing pair"
                    shape, duration = stream[pos], stream[pos + 1]
                    pos += 2
                    nxt = 0 if stream[pos] == 255 else stream[pos]
            if row < 0 or row * 6 + max(shape, nxt) >= len(bank):
                return out, "lip parameter outside MASK bank"
            a, b = converted(bank[row * 6 + shape]), converted(bank[row * 6 + nxt])
            mouth = a
            if started and duration - elapsed < 10:
                if duration > 9:
                    x, scale = (F(elapsed) - F(duration) + F(10)) / F(10), F(1)
                else:
                    x = F(1) if duration == 0 else F(elapsed) / F(duration)
                    scale = F(duration) / F(10)
                mouth = curve_blend(a, b, x, scale)
            face["muscle"] = [mouth["muscle"][i] if i in LIP_MUSCLES else sampled["muscle"][i] for i in range(32)]
            for f in ("jaw_angle", "jaw_shift", "tongue_x", "tongue_y", "tongue_length"):
                face[f] = mouth[f]
            if started:
                elapsed += 2
        else:
            started = False
        out.append((shape, nxt, flags, face, x, scale))
    return out, None


def queue_lips(probe):
    streams = [[3, 20, 5, 8, 255]] + [[2, d, 4, (d * 7) % 13, 1, d, 255] for d in range(1, 13)]
    streams += [[1, 0, 2, 4, 255], [3, 20], [5, 3, 40, 2, 255]]
    jobs = []
    for stream in streams:
        row = 1 if stream[0] != 5 else 0
        bank = [random_key(curve=int(RNG.integers(0, 2))) for _ in range(12)]
        sampled = random_key()
        ticks = sum(stream[1::2][:len(stream) // 2]) // 2 + 6
        words = [ticks, 4, row] + key_words(sampled) + [len(bank)]
        for key in bank:
            words += key_words(key)
        words += [len(stream)] + stream
        jobs.append((probe.add("lip_schedule", words), stream, row, bank, raw(sampled), ticks))
    return jobs


def check_lips(probe, jobs):
    seen = {}
    for handle, stream, row, bank, sampled, ticks in jobs:
        want, error = lip_reference(stream, row, bank, sampled, ticks)
        line = probe.lines[handle]
        if error:
            check("lip stream %s" % stream, line == "! " + error, line[:80])
            continue
        words = probe.words(handle)
        per_tick = 3 + 40
        check("lip stream %s ticks" % stream, len(words) == per_tick * ticks, len(words))
        for t, (shape, nxt, flags, face, x, scale) in enumerate(want):
            got = words[t * per_tick:(t + 1) * per_tick]
            check("tick %d of %s" % (t, stream), got[:3] == [shape, nxt, flags], "%s vs %s" % (got[:3], [shape, nxt, flags]))
            pose = [ffrom(w) for w in got[3:]]
            check("pose at tick %d of %s" % (t, stream), close(pose, pose_words_as_floats(face)),
                  "x %s scale %s" % (x, scale))
            if stream == [3, 20, 5, 8, 255] and x is not None:
                seen.setdefault(shape, []).append((float(x), float(scale)))
    # The documented schedule of (3, 20, 5, 8, 255).
    want3 = [(0.2, 1.0), (0.4, 1.0), (0.6, 1.0), (0.8, 1.0)]
    want5 = [(0.0, 0.8), (0.25, 0.8), (0.5, 0.8), (0.75, 0.8)]
    check("blend of shape 3", all(abs(a - b) < 1e-6 and abs(c - d) < 1e-6
                                  for (a, c), (b, d) in zip(seen.get(3, []), want3)) and len(seen.get(3, [])) == 4,
          seen.get(3))
    check("blend of shape 5", len(seen.get(5, [])) == 4 and all(abs(a - b) < 1e-6 and abs(c - d) < 1e-6
                                                                for (a, c), (b, d) in zip(seen[5], want5)),
          seen.get(5))


def pose_words_as_floats(face):
    return [ffrom(w) for w in pose_words(face)]


def main():
    probe = Probe(sys.argv[1])
    scenes = queue_scenes(probe)
    falls = queue_falls(probe)
    clocks = queue_clocks(probe)
    lips = queue_lips(probe)
    probe.run()

    check_scenes(probe, scenes)
    for handle, want, timer in falls:
        got = [ffrom(w) for w in probe.words(handle)]
        check("fall at tick %d" % timer, len(got) == len(want) and close(got, want), "%s vs %s" % (got[:6], want[:6]))
    for handle, want, inputs in clocks:
        words = probe.words(handle)
        got = words[0] | words[1] << 32
        got = got - (1 << 64) if got >= 1 << 63 else got
        check("clock %s" % (inputs,), got == want, "%d vs %d" % (got, want))
    check_lips(probe, lips)

    if failures:
        print("\n".join(failures))
        print("%d of %d cases failed" % (len(failures), cases))
        return 1
    print("%d cases agree" % cases)
    return 0


if __name__ == "__main__":
    sys.exit(main())
