#!/usr/bin/python3
"""Checks family 17 against the struck player through the enemy probe.

The thrown player's step: the displacement (x, z) of its motion's frame,
typed again here from the family's description, as the point (x, 0, z) in
translate(position) . rotate Z (az) . X (ax) . Y (ay), with the rotations
written out from their definitions (a work faces (-sin ay, 0, -cos ay));
frames past a motion's table report and leave the player where it is.

The axe's hit test: only the trail's five newest segments (tip curve point
i to handle curve point i, radius 1) can strike the player's capsule. Each
case is judged by numpy distances between the segments and the capsule's
axis; cases whose answer the touch test may round either way are made
again."""
import json
import math
import random
import subprocess
import sys

import numpy as np

F = np.float32

MOTION20 = [0, -2.125, -2.188, -2.073, -1.78, -1.311, -1.029, -1.017, -1.008, -1.004, -1.003, -1.006, -1.013,
            -0.807, -0.421, -0.268, -0.218, -0.17, -0.121, -0.072]
MOTION21 = [5.579, 1.894, 1.896, 1.891, 1.877, 1.856, 1.827, 1.791, 1.459, 0.9, 0.492, 0.235, 0.128, 0.172, 0.34,
            0.408, 0.416, 0.387, 0.322, 0.22]
# The frames of motions 22 and 23 the description gives; the others are
# small corrections, below 0.25 in length.
KNOWN = {(20, f): (0.0, z) for f, z in enumerate(MOTION20)}
KNOWN.update({(21, f): (0.0, z) for f, z in enumerate(MOTION21)})
KNOWN.update({(22, 0): (0.0, -2.606), (22, 1): (-0.001, -0.055), (23, 0): (0.0, 0.082), (23, 21): (-0.022, -0.244)})
FRAMES = {20: 20, 21: 20, 22: 51, 23: 51}
AXE_RADIUS = 1.0


def radians(units):
    return units * 2 * math.pi / 65536


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def thrown_position(pos, angles, step):
    ax, ay, az = (radians(a) for a in angles)
    turned = rot_z(az) @ rot_x(ax) @ rot_y(ay) @ np.array([step[0], 0.0, step[1]])
    return np.array(pos) + turned


def run_probe(probe, op, lines):
    # The probe takes a request on one line.
    out = subprocess.run([probe], input=f"{op} {len(lines)} " + " ".join(lines) + "\n", capture_output=True,
                         text=True, check=True)
    return json.loads(out.stdout)


def thrown(probe, rnd):
    cases = []
    for motion in (20, 21, 22, 23):
        for frame in list(range(-1, FRAMES[motion] + 1)):
            # Upright, turned only about y, and tilted about all three axes.
            for tilt in (False, True):
                pos = [rnd.uniform(-50, 50), rnd.uniform(-5, 5), rnd.uniform(-50, 50)]
                ay = rnd.randrange(-32768, 32768)
                ax = rnd.randrange(-6000, 6000) if tilt else 0
                az = rnd.randrange(-6000, 6000) if tilt else 0
                cases.append((motion, frame, pos, (ax, ay, az)))
    lines = [f"{m} {f} {p[0]!r} {p[1]!r} {p[2]!r} {a[0]} {a[1]} {a[2]}" for m, f, p, a in cases]
    got = run_probe(probe, "thrown17", lines)
    failures = []
    for (motion, frame, pos, angles), answer in zip(cases, got):
        name = f"motion {motion} frame {frame} angles {angles}"
        moved = np.array(answer["pos"], dtype=F) - np.array(pos, dtype=F)
        outside = frame < 0 or frame >= FRAMES[motion]
        if answer["reported"] != outside:
            failures.append(f"{name}: reported {answer['reported']}")
        if outside:
            if np.abs(moved).max() != 0:
                failures.append(f"{name}: moved {moved} past its table")
            continue
        if (motion, frame) in KNOWN:
            step = KNOWN[(motion, frame)]
            want = thrown_position(pos, angles, step)
            # The angles may be taken a unit off (the sine table's mirror);
            # a unit turns the step by 2 pi / 65536 of its length.
            tol = 3.5 * math.hypot(*step) * 2 * math.pi / 65536 + 2e-5
            if not np.allclose(answer["pos"], want, atol=tol, rtol=0):
                failures.append(f"{name}: {answer['pos']} != {want.tolist()}")
        elif not np.linalg.norm(moved) < 0.25:
            failures.append(f"{name}: a correction of {np.linalg.norm(moved)}")
    for f in failures[:20]:
        print(f)
    print(f"thrown steps: {len(cases)} cases, {len(failures)} failures")
    return not failures


def point_segment(p, a, b):
    """Distances of the points p (n x 3) to the segment a-b."""
    d = b - a
    t = np.clip(((p - a) @ d) / (d @ d), 0, 1)
    return np.linalg.norm(p - (a + t[:, None] * d), axis=1)


def segment_distance(a, b, c, d):
    """The distance of segments a-b and c-d, sampled densely along a-b."""
    s = np.linspace(0, 1, 4001)[:, None]
    return point_segment(a + s * (b - a), c, d).min()


def line_closest(a, b, c, d):
    """The parameters of the closest points of the lines through a-b and c-d."""
    u, v, w = b - a, d - c, a - c
    uu, uv, vv, uw, vw = u @ u, u @ v, v @ v, u @ w, v @ w
    den = uu * vv - uv * uv
    return (uv * vw - vv * uw) / den, (uu * vw - uv * uw) / den


def clear_answer(a, b, c, d, reach):
    """True or False when the segments clearly touch within reach or clearly
    do not, None when a touch test could round either way: near the reach,
    nearly parallel, or touching only where the closest points of the lines
    lie outside the segments."""
    dist = segment_distance(a, b, c, d)
    if dist > reach + 0.05:
        return False
    if dist > reach - 0.05:
        return None
    u, v = b - a, d - c
    if abs(u @ v) / (np.linalg.norm(u) * np.linalg.norm(v)) > 0.95:
        return None
    s, t = line_closest(a, b, c, d)
    return True if 0.02 < s < 0.98 and 0.02 < t < 0.98 else None


def axe_hits(probe, rnd):
    cases, expected, kinds = [], [], []
    only = list(range(20)) * 4  # each segment alone through the body, four times
    while len(cases) < len(only) + 300:
        c0 = np.array([rnd.uniform(-10, 10), rnd.uniform(-1, 1), rnd.uniform(-10, 10)])
        c1 = c0 + np.array([rnd.uniform(-2, 2), rnd.uniform(12, 16), rnd.uniform(-2, 2)])
        radius = rnd.uniform(1.5, 3.0)
        reach = radius + AXE_RADIUS
        alone = only[len(cases)] if len(cases) < len(only) else None
        segments = []
        for i in range(20):
            if alone is None or i == alone:
                # Through or beside the body: a blade-long segment across
                # the axis at some height.
                h = rnd.uniform(0.15, 0.85)
                centre = c0 + h * (c1 - c0)
                off = rnd.uniform(0, reach - 0.3) if i == alone else rnd.uniform(0, 4 * reach)
                phi = rnd.uniform(0, 2 * math.pi)
                side = np.array([math.cos(phi), 0, math.sin(phi)])
                along = np.array([-math.sin(phi), rnd.uniform(-0.3, 0.3), math.cos(phi)])
                mid = centre + off * side
                a = mid - along * rnd.uniform(6, 12)
                b = mid + along * rnd.uniform(6, 12)
            else:
                # Well away from it.
                phi = rnd.uniform(0, 2 * math.pi)
                far = c0 + np.array([math.cos(phi), 0, math.sin(phi)]) * rnd.uniform(reach + 25, 60)
                a = far
                b = far + np.array([rnd.uniform(-8, 8), rnd.uniform(0, 10), rnd.uniform(-8, 8)])
            segments.append((a, b))
        answers = [clear_answer(a, b, c0, c1, reach) for a, b in segments[:5]]
        if alone is not None:
            answers_all = [clear_answer(a, b, c0, c1, reach) for a, b in segments]
            if answers_all[alone] is not True or any(x is not False for k, x in enumerate(answers_all) if k != alone):
                continue  # made again
        if any(x is None for x in answers):
            continue
        cases.append((segments, c0, c1, radius))
        expected.append(any(answers))
        kinds.append(f"segment {alone} alone" if alone is not None else "random")
    lines = []
    for segments, c0, c1, radius in cases:
        tips = " ".join(repr(float(v)) for a, _ in segments for v in a)
        handles = " ".join(repr(float(v)) for _, b in segments for v in b)
        lines.append(f"{tips} {handles} " + " ".join(repr(float(v)) for v in (*c0, *c1, radius)))
    got = run_probe(probe, "axehit17", lines)
    failures = []
    for k, (want, answer, kind) in enumerate(zip(expected, got, kinds)):
        if bool(answer["hit"]) != want or answer["hp"] != (80 if want else 200):
            failures.append(f"case {k} ({kind}): hit {answer['hit']} hp {answer['hp']}, expected hit {want}")
    alone_hits = sum(1 for want, kind in zip(expected, kinds) if want and kind != "random")
    alone_misses = sum(1 for want, kind in zip(expected, kinds) if not want and kind != "random")
    random_hits = sum(1 for want, kind in zip(expected, kinds) if want and kind == "random")
    for f in failures[:20]:
        print(f)
    print(f"axe hits: {len(cases)} cases ({alone_hits} struck by one of the five newest segments alone, "
          f"{alone_misses} touched only by an older one, {random_hits} of {len(cases) - len(only)} random ones "
          f"struck), {len(failures)} failures")
    return not failures and alone_misses == 60 and alone_hits == 20


def main():
    rnd = random.Random(1707)
    ok = thrown(sys.argv[1], rnd)
    ok = axe_hits(sys.argv[1], rnd) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
