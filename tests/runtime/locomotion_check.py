#!/usr/bin/python3
"""Judges the player's moves against the body's own record, read here from
the record format's tables: section 2 (motion clips: "MTN" blocks with their
frame counts and the root channel's position keys) and section 3 (the
translation curves, the travel along the facing frame by frame).

    locomotion_check.py <directory>

The directory holds body<N>.bin (a player model record) and runs.json, one
entry per move that the runtime ran: the body, the move, the motion and frame
at the first measured tick, the facing at its start and end, and how far x
and z moved. For each move this script knows which motion and curve it plays,
which way it must go and how it turns; it integrates the travel itself and
compares.
"""
import json
import math
import os
import struct
import sys

NONE = 0xFFFFFFFF
TURN = 65536

# move -> (motion, curve, must go forward, turn per tick in angle units)
# at full health with the first weapon type: walk, run and backward rows of
# the motion table, their danger-0 curves, and the walking turn of
# trunc(4 * 182.04445) units, decreasing the angle for a right turn.
WALK_TURN = int(4 * 182.04445)
MOVES = {
    "walk": (0, 0, True, 0),
    "run": (4, 3, True, 0),
    "back": (16, 6, False, 0),
    "walk turning": (0, 0, True, -WALK_TURN),
    "back turning": (16, 6, False, -WALK_TURN),
}


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def entries(record, pos):
    """The (offset, length) of each entry of a section from pos: a u32 length
    and that many bytes, up to the terminator; and the offset after it."""
    found = []
    while True:
        n = u32(record, pos)
        pos += 4
        if n == NONE:
            return found, pos
        found.append((pos, n))
        pos += n


def sections(record):
    """The motion clips (bytes or None per number) and the curves of a record."""
    pos = 4 + u32(record, 0)  # past section 1, the model blocks
    motions, end = entries(record, pos + 4)
    assert end == pos + 4 + u32(record, pos), "motion section length"
    clips = [record[at:at + n] if n else None for at, n in motions]
    curves, _ = entries(record, end + 4)
    return clips, [list(struct.unpack_from("<%df" % (n // 4), record, at)) for at, n in curves]


def clip_frames_and_root(clip):
    """The clip's frame count and its root channel's (x, z) keys."""
    assert clip[:3] == b"MTN", "clip magic"
    base = struct.unpack_from("<H", clip, 4)[0]
    header = base + u32(clip, 8)
    table = base + u32(clip, header)
    frames = u32(clip, header + 4)
    positions = u32(clip, table)
    root = []
    if positions != NONE:
        for f in range(frames):
            x, _, z = struct.unpack_from("<3f", clip, base + positions + 12 * f)
            root.append((x, z))
    return frames, root


def facing(angle):
    a = angle * 2 * math.pi / TURN
    return -math.sin(a), -math.cos(a)


def expected_travel(run, clips, curves):
    """Where the move carries the body, integrated tick by tick, and its end facing."""
    name = run["move"]
    if name == "quick turn":
        # The half turn of 8 ticks: on each tick after the first the body
        # steps 0.2 toward the quarter turn ahead of the new facing.
        target = (run["angle"] + 0x8000) % TURN
        sx, sz = facing(target + 0x4000)
        return 7 * 0.2 * sx, 7 * 0.2 * sz, target
    motion, curve_number, _, turn = MOVES[name]
    assert run["motion"] == motion, "%s plays motion %d, not %d" % (name, run["motion"], motion)
    frames, root = clip_frames_and_root(clips[motion])
    # The clip walks on the spot: its root keeps x and z; the curve carries it.
    for x, z in root:
        assert abs(x - root[0][0]) < 1e-6 and abs(z - root[0][1]) < 1e-6, "%s: the clip's root travels" % name
    curve = curves[curve_number]
    dx = dz = 0.0
    angle = run["angle"]
    frame = run["frame"]
    for _ in range(run["ticks"]):
        angle = (angle + turn) % TURN
        step = curve[frame + 1]  # entry 0 belongs to the frame before the first
        fx, fz = facing(angle)
        dx += fx * step
        dz += fz * step
        frame = (frame + 1) % frames
    return dx, dz, angle


def main():
    directory = sys.argv[1]
    with open(os.path.join(directory, "runs.json")) as f:
        runs = json.load(f)
    bodies = {}
    failures = []
    for run in runs:
        body = run["body"]
        if body not in bodies:
            with open(os.path.join(directory, "body%d.bin" % body), "rb") as f:
                bodies[body] = sections(f.read())
        clips, curves = bodies[body]
        label = "body %d %s" % (body, run["move"])
        try:
            dx, dz, end_angle = expected_travel(run, clips, curves)
        except AssertionError as e:
            failures.append("%s: %s" % (label, e))
            continue
        if abs(run["dx"] - dx) > 2e-3 or abs(run["dz"] - dz) > 2e-3:
            failures.append("%s: moved (%.4f, %.4f), expected (%.4f, %.4f)" % (label, run["dx"], run["dz"], dx, dz))
        if run["end_angle"] != end_angle:
            failures.append("%s: faces %d, expected %d" % (label, run["end_angle"], end_angle))
        if run["move"] in MOVES:
            # The way it goes, against the facing the move started with.
            fx, fz = facing(run["angle"])
            along = run["dx"] * fx + run["dz"] * fz
            forward = MOVES[run["move"]][2]
            if (along > 0) != forward or abs(along) < 1.0:
                failures.append("%s: went %.4f along its facing, must go %s" %
                                (label, along, "forward" if forward else "backward"))
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("locomotion: %d moves ok" % len(runs))


if __name__ == "__main__":
    main()
