#!/usr/bin/python3
"""The positional law of sound-run's GameSound against numpy: the three tables
typed from their run descriptions, the direction from a single-precision
atan2 times -10430.380859375 truncated, the 5-degree step, the distance
truncated and held at 509, the depth term truncated; pan and level exact at
10000 random points (and the edge cases: at the listener, behind it, beyond
509 units) around a listener with a yaw; with the room's depth (the sample
start room's pack) the level moves by one constant.

    position_law_check.py <bin-directory>
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from sample_tree import sample_tree  # noqa: E402


def pan_table():
    t = []
    for k in range(72):
        if k <= 16:
            t.append(-2 * k)
        elif k <= 33:
            t.append(-2 * (33 - k))
        elif k <= 50:
            t.append(2 * (k - 34))
        elif k <= 67:
            t.append(2 * (67 - k))
        else:
            t.append(0)
    return np.array(t)


def angle_table():
    t = []
    for k in range(72):
        if k <= 14:
            t.append(0)
        elif k <= 33:
            t.append(-2 * (k - 14))
        elif k <= 52:
            t.append(-2 * (53 - k))
        else:
            t.append(0)
    return np.array(t)


def distance_table():
    runs = [(0, 30), (-1, 10)] + [(v, 5) for v in range(-2, -16, -1)]
    for base in (-16, -32, -48):
        runs += [(base, 10), (base - 1, 10)] + [(v, 5) for v in range(base - 2, base - 16, -1)]
    runs += [(-64, 10), (-65, 10)] + [(v, 5) for v in range(-66, -88, -1)]
    t = [v for v, n in runs for _ in range(n)]
    assert len(t) == 510, len(t)
    return np.array(t)


def law(points, eye, yaw):
    p = points.astype(np.float32)
    d = (np.asarray(eye, dtype=np.float32) - p).astype(np.float32)
    distance = np.sqrt((d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1] + d[:, 2] * d[:, 2]).astype(np.float32))
    direction = np.trunc(np.arctan2(d[:, 0], d[:, 2]).astype(np.float32) * np.float32(-10430.380859375)).astype(np.int64)
    turn = (yaw - direction) & 0xFFFF
    k = np.trunc(turn.astype(np.float32) * np.float32(0.0054931640625) / np.float32(5.0)).astype(np.int64)
    k = np.minimum(k, 71)
    whole = np.minimum(np.trunc(distance), 509).astype(np.int64)
    pan = pan_table()[k]
    level = angle_table()[k] + distance_table()[whole]
    return pan, level


def main():
    bin_dir = sys.argv[1]
    rng = np.random.default_rng(11)
    count = 10000
    eye = (12.5, -3.0, 40.0)
    yaw = 23456
    points = np.column_stack([rng.uniform(-700, 700, count), rng.uniform(-50, 50, count), rng.uniform(-700, 700, count)])
    points[:10] = [eye, (eye[0], eye[1], eye[2] + 5), (eye[0], eye[1], eye[2] - 600), (eye[0] + 600, 0, eye[2]),
                   (eye[0] - 30, eye[1], eye[2]), (eye[0], eye[1], eye[2] + 29.9), (eye[0], eye[1], eye[2] + 30),
                   (eye[0] + 0.001, eye[1], eye[2] - 0.001), (eye[0] - 1e-4, eye[1], eye[2] + 1e-4), (0, 0, 0)]
    points = points.astype(np.float32)
    lines = ["0 load_room_pack 0 0 0", f"0 listener {eye[0]!r} {eye[1]!r} {eye[2]!r} {yaw}"]
    for without in (1, 0):
        for x, y, z in points:
            lines.append(f"0 position_level {float(x)!r} {float(y)!r} {float(z)!r} {without}")
    with tempfile.TemporaryDirectory() as tmp:
        tree = sample_tree(bin_dir, tmp)
        out = subprocess.run([os.path.join(bin_dir, "sound-run"), "--data", tree, "--ticks", "1", "--wav",
                              os.path.join(tmp, "out.wav")], check=True, capture_output=True,
                             input="\n".join(lines).encode()).stdout.decode()
    got = np.array([[int(v) for v in line.split()[1:]] for line in out.splitlines() if line.startswith("position ")])
    if len(got) != 2 * count:
        print(f"expected {2 * count} positions, sound-run printed {len(got)}:\n{out[:2000]}")
        return 1
    for line in out.splitlines():
        if line.startswith("unavailable"):
            print(line)
            return 1
    pan, level = law(points, eye, yaw)
    bad = np.nonzero((got[:count, 0] != pan) | (got[:count, 1] != level))[0]
    if len(bad):
        i = bad[0]
        print(f"{len(bad)} points differ without depth, first {points[i]}: ours {got[i]}, numpy {pan[i]} {level[i]}")
        return 1
    # With depth: the difference is one constant, the truncated depth / 12.
    shift = got[count:, 1] - got[:count, 1]
    if np.any(got[count:, 0] != pan) or len(set(shift.tolist())) != 1:
        print("the depth term is not one constant:", sorted(set(shift.tolist())))
        return 1
    print(f"{count} points: pan and level as numpy gives them; depth term {shift[0]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
