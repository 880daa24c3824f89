#!/usr/bin/python3
"""The player state record as an ABI: Python's struct against the C++ side.

The record is written and read field by field from its table (128 bytes,
little-endian): x, y, z (f32); three angles; floor; hp; flg; flg2; stflg;
word 11; four mode bytes; words 13 to 15; mtn_no; word 17; hokan_count;
word 19; frm_no; rate; mtn_enemy (byte, 3 pad); mtn_enemy_owner; the owner
pointer (8 bytes); word 26; radius (f32); step (f32); step_mode; word 30;
no_enemy_damage (byte, 3 pad). The probe fills one from world fields and
applies one to a world; this script decides on its own what must come out.
"""
import os
import re
import struct
import subprocess
import sys

RECORD = struct.Struct("<fffiiiiiIIII4BiiiIiiiiiB3xiQIffiIB3x")
assert RECORD.size == 128

WORLD = ["x", "y", "z", "angle_x", "angle_y", "angle_z", "floor", "hp", "flg", "flg2", "stflg", "word11", "mode",
         "word13", "word14", "word15", "mtn_no", "word17", "hokan_count", "word19", "frm_no", "rate", "mtn_enemy",
         "mtn_enemy_owner", "word26", "step_mode", "word30"]
SWITCHES = ["enemy_attacks", "hp_loss", "player_hidden"]

BASE = dict(x=1.5, y=-2.25, z=300.125, angle_x=-5, angle_y=40000, angle_z=7, floor=-2, hp=120, flg=0x918,
            flg2=0x11, stflg=0x40000000, word11=3, mode=0x00000001, word13=-4, word14=5, word15=6, mtn_no=42,
            word17=0x20, hokan_count=8, word19=-9, frm_no=0x28000, rate=0x10000, mtn_enemy=0, mtn_enemy_owner=0,
            word26=11, step_mode=0, word30=0x1E0, enemy_attacks=1, hp_loss=1, player_hidden=0)

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)


def world_line(fields):
    return " ".join(str(fields[k]) for k in WORLD + SWITCHES)


def record_of(fields, stflg=None, radius=2.5, step=None, no_damage=None):
    """The record the world must fill, built from the table."""
    mode = fields["mode"]
    return RECORD.pack(fields["x"], fields["y"], fields["z"], fields["angle_x"], fields["angle_y"],
                       fields["angle_z"], fields["floor"], fields["hp"], fields["flg"], fields["flg2"],
                       fields["stflg"] if stflg is None else stflg, fields["word11"], mode & 0xFF, (mode >> 8) & 0xFF,
                       (mode >> 16) & 0xFF, mode >> 24, fields["word13"], fields["word14"], fields["word15"],
                       fields["mtn_no"], fields["word17"], fields["hokan_count"], fields["word19"], fields["frm_no"],
                       fields["rate"], fields["mtn_enemy"], fields["mtn_enemy_owner"], 0, fields["word26"], radius,
                       (16.5 if fields["step_mode"] else 15.5) if step is None else step, fields["step_mode"],
                       fields["word30"], no_damage if no_damage is not None else
                       (0 if fields["enemy_attacks"] and fields["hp_loss"] else 1))


def run(probe, lines, env=None):
    out = subprocess.run([probe], input="\n".join(lines) + "\n", capture_output=True, text=True, env=env,
                         check=False)
    if out.returncode != 0:
        print(f"probe failed with {out.returncode}: {out.stderr}")
        sys.exit(1)
    return out.stdout.splitlines(), out.stderr


def parse_world(line):
    values, flags = line.split(" | ")
    parts = values.split()
    world = {}
    for key, text in zip(WORLD, parts):
        world[key] = float(text) if key in ("x", "y", "z") else int(text)
    one_shot = dict(item.split("=") for item in flags.split())
    return world, {k: int(v) for k, v in one_shot.items()}


def read_cases(probe):
    cases = [
        ("plain", dict(BASE), {}),
        ("high step", dict(BASE, step_mode=1), {}),
        ("hidden player is no target", dict(BASE, player_hidden=1), {"stflg": BASE["stflg"] | 0x80000000}),
        ("attacks off", dict(BASE, enemy_attacks=0), {}),
        ("hp loss off", dict(BASE, hp_loss=0), {}),
        ("negative clock and rate", dict(BASE, frm_no=-0x30000, rate=-0x8000), {}),
    ]
    lines, _ = run(probe, ["read " + world_line(f) for _, f, _ in cases])
    for (name, fields, extra), line in zip(cases, lines):
        got = bytes.fromhex(line)
        want = record_of(fields, **extra)
        check(got == want, f"read {name}: got {RECORD.unpack(got)}, want {RECORD.unpack(want)}")


def written(fields, **changes):
    """A record from world fields with some fields changed."""
    f = dict(fields, **changes)
    return f, record_of(f).hex()


def write_cases(probe):
    new = dict(BASE, x=9.75, y=1.0, z=-4.5, angle_x=1, angle_y=2, angle_z=3, floor=1, hp=130, flg=0x10,
               flg2=0x22, stflg=0x80000, word11=12, mode=0x04030201, word13=13, word14=14, word15=15, mtn_no=71,
               word17=17, hokan_count=18, word19=19, frm_no=0x50000, rate=0x8000, word26=26, word30=30)
    cases = []
    # Attacks on: every field goes to the world.
    cases.append(("all fields", dict(BASE), new, dict(new), dict(raised80000=1)))
    # Attacks off: a lower hp is kept, no death; a higher one is stored.
    off = dict(BASE, enemy_attacks=0)
    low = dict(new, hp=-5, mode=0x00000001, stflg=0)
    cases.append(("attacks off, lower hp", off, low, dict(low, hp=BASE["hp"]), dict(died=0)))
    high = dict(new, hp=200, mode=0x00000001, stflg=0)
    cases.append(("attacks off, higher hp", off, high, dict(high), {}))
    # Attacks off and a held mode while the player stands: nothing at all.
    grab = dict(new, mode=0x00000005)
    cases.append(("attacks off, grab", off, grab, dict(BASE), dict(held=0)))
    # Attacks off keep the poison and grab bits of stflg as they were.
    bits = dict(new, mode=0x00000001, stflg=0x280000 | 0x10)
    cases.append(("attacks off, stflg bits", dict(off, stflg=0x200000), bits,
                  dict(bits, stflg=0x200000 | 0x10), dict(raised80000=0, raised200000=0)))
    # A held mode marks the player held; hp below 0 kills; mode 6 with flg 2 throws.
    cases.append(("held", dict(BASE), dict(new, mode=0x00000005), dict(new, mode=0x00000005),
                  dict(held=1, set_motion=1)))
    dead = dict(new, hp=-1, mode=0x00000006, flg=0x2)
    cases.append(("thrown and dead", dict(BASE), dead, dict(dead), dict(died=1, thrown=1, held=1)))

    lines = []
    for _, world, record, _, _ in cases:
        lines.append("write " + world_line(world) + " " + record_of(dict(record, **{k: world[k] for k in SWITCHES})).hex())
    out, _ = run(probe, lines)
    for (name, _, _, want, one_shot), line in zip(cases, out):
        world, flags = parse_world(line)
        for key in WORLD:
            if key in ("mtn_enemy", "mtn_enemy_owner"):
                continue
            check(world[key] == want[key], f"write {name}: {key} is {world[key]}, want {want[key]}")
        for key, value in one_shot.items():
            check(flags[key] == value, f"write {name}: {key} is {flags[key]}, want {value}")


def trace_cases(probe):
    env = dict(os.environ, ORVEK_POSITION_TRACE="1")
    only_y = dict(BASE, y=77.0)
    moved = dict(BASE, x=2.5, mode=0x00000003, flg=0x10, stflg=0x20, floor=-1)
    lines = ["write " + world_line(BASE) + " " + record_of(only_y).hex(),
             "write " + world_line(BASE) + " " + record_of(moved).hex()]
    _, err = run(probe, lines, env)
    trace = [l for l in err.splitlines() if l.startswith("POSITION_WRITE")]
    check(len(trace) == 1, f"one trace line for the x move only, got {trace}")
    pattern = re.compile(r"^POSITION_WRITE mode=3 enemy=0 old=1\.5,-2\.25,300\.125 new=2\.5,-2\.25,300\.125 "
                         r"flg=10 stflg=20 floor=-1$")
    check(bool(trace) and pattern.match(trace[0]) is not None, f"trace line {trace}")


def event_cases(probe):
    """The event-state service rewrites flag words and the four mode bytes."""
    before = dict(BASE, flg=0x918 | 0x10000, stflg=0x40000000 | 0x50000 | 0x4, word11=3, word30=0x1E1,
                  mode=0x03030305 & 0x00FFFFFF)
    after = dict(before, flg=(0x918 & ~0x10000) | 8, stflg=0x40000000 | 0x4, word11=0, word30=0x1E1 | 4,
                 mtn_enemy=0)
    cases = [
        # Without aim: bytes 48 and 49 are 2, bytes 50 and 51 are 0.
        ("no aim", 0, bytes([2, 2, 0, 0])),
        # With aim: the front test in byte 49 (the sub-event point is zero here, which counts
        # as in front: 1) and the 16-bit 1 at byte 50.
        ("aim", 1, bytes([2, 1, 1, 0])),
    ]
    lines, _ = run(probe, [f"event {aim} " + world_line(before) for _, aim, _ in cases])
    for (name, _, mode_bytes), line in zip(cases, lines):
        got = bytes.fromhex(line)
        check(got[48:52] == mode_bytes, f"event {name}: bytes 48 to 51 are {got[48:52].hex()}")
        mode = struct.unpack("<I", mode_bytes)[0]
        want = record_of(dict(after, mode=mode))
        check(got == want, f"event {name}: got {RECORD.unpack(got)}, want {RECORD.unpack(want)}")


def main():
    probe = sys.argv[1]
    read_cases(probe)
    write_cases(probe)
    event_cases(probe)
    trace_cases(probe)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
