"""The weapon mode routines through weapon-run, tick by tick.

Each case runs weapon-run with the aim held from tick 0 and fire held from a
tick on, parses its per-tick lines (tick mode2 mode3 aim_flg motion frame ay
fires cases clicks shots gm_flg aim_ax, and "sound tick n" lines) and checks
the routines' timing: the burst, the rapid refire and its cases, the empty
gun, the scope's recoil against numpy float32, the reload's sound frames and
the knife's cutting window and wall recoil.
"""
import pathlib
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402

F = np.float32
run = sys.argv[1]
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r} != {want!r}")


def weapon_run(*args):
    out = subprocess.run([run, *map(str, args)], check=True, capture_output=True, text=True).stdout
    ticks, sounds, counters = [], [], {}
    for line in out.splitlines():
        words = line.split()
        if words[0] == "sound":
            sounds.append((int(words[1]), int(words[2])))
        elif "=" in words[0]:
            counters = dict(w.split("=") for w in words)
            counters = {k: int(v) for k, v in counters.items()}
        elif words[0] != "smoke":
            keys = "tick mode2 mode3 aim_flg motion frame ay fires cases clicks shots gm aim_ax".split()
            ticks.append(dict(zip(keys, map(int, words))))
    return ticks, sounds, counters


def rises(ticks, key):
    """The ticks at which the running counter `key` went up."""
    out, last = [], 0
    for t in ticks:
        if t[key] > last:
            out.append(t["tick"])
        last = t[key]
    return out


# Weapon 5, a burst weapon: three shots while the trigger stays held, then
# nothing until it is released; with event flag 74 one shot per fire motion.
ticks, _, counters = weapon_run(5, 70, 14)
check("burst held: fires", counters["fires"], 3)
check("burst held: bullets", counters["shots"], 3)
ticks, _, _ = weapon_run(5, 120, 14, "--cycle", 20)
check("burst pulled three times: fires", ticks[-1]["fires"], 9)
ticks, _, counters = weapon_run(5, 70, 14, "--flag", 74)
check("burst with flag 74, held: fires", counters["fires"], 1)
ticks, _, _ = weapon_run(5, 120, 14, "--flag", 74, "--cycle", 20)
fires = rises(ticks, "fires")
motions = [t["tick"] for t in ticks if t["mode2"] == 69 and t["mode3"] == 1 and t["frame"] == 65536]
check("flag 74: one shot per fire motion", len(fires), len(motions))

# Weapon 12, rapid with refire 3: a shot on the routine's first tick and then
# every fourth tick, each case on the tick after its shot.
ticks, _, _ = weapon_run(12, 40, 14, "--spare", 0)
first = next(t["tick"] for t in ticks if t["mode2"] == 69 and t["mode3"] != 0)  # the routine ran
fires = rises(ticks, "fires")
check("rapid: first shot", fires[0], first)
check("rapid: refire", [b - a for a, b in zip(fires, fires[1:])], [4] * (len(fires) - 1))
check("rapid: cases a tick later", rises(ticks, "cases"), [f + 1 for f in fires if f + 1 <= ticks[-1]["tick"]])

# No bullet taken: step 3 with gm_flg 0x40000 and the click motion, and no
# restart while that bit stays set although the trigger is held.
ticks, _, counters = weapon_run(12, 60, 14, "--rounds", 2, "--spare", 0)
empty = next(t for t in ticks if t["gm"] & 0x40000)
check("empty: step", empty["mode3"], 3)
check("empty: click motion", empty["motion"], 102)
check("empty: shots fired", counters["fires"], 3)  # the third found the gun empty
later = [t for t in ticks if t["tick"] > empty["tick"]]
check("empty: no restart", max(t["fires"] for t in later), 3)
check("empty: bit kept", all(t["gm"] & 0x40000 for t in later), True)

# Weapon 13 in first person: the recoil swings the pitch by
# sin(ct * 1911 + 8192) * (2048 - 64 ct) around its base for 30 ticks.
ticks, _, _ = weapon_run(13, 90, 40)
shot = next(t["tick"] for t in ticks if t["mode2"] == 71 and t["mode3"] == 3)
swing = [t["aim_ax"] for t in ticks if shot <= t["tick"] < shot + 29]
want = []
for ct in range(29):
    v = F(F(0) + F(console_math.sin16(ct * 1911 + 8192) * F(2048 - 64 * ct)))
    want.append(int(np.int16(np.int32(np.trunc(v)))))
check("scope recoil", swing, want)
back = next(t for t in ticks if t["tick"] == shot + 29)
check("scope recoil ends on the base", back["aim_ax"], 0)
check("scope recoil back to step 1", back["mode3"], 1)

# Weapon 3's reload (magazine): sound 257 at frame 4, 258 at frame 15 of
# motion 116, started by pressing fire on an empty gun.
ticks, sounds, counters = weapon_run(3, 80, 20, "--rounds", 0)
check("reload: counted", counters["reloads"], 1)
start = next(t["tick"] for t in ticks if t["motion"] == 116)
check("reload: magazine sounds", [(t - start, n) for t, n in sounds if n in (257, 258)], [(4, 257), (15, 258)])
check("reload: magazine dropped", counters["magazines"], 1)

# The knife cuts on the frames after KnfAtrTab[0] = 6 and before yak_frm 13,
# here 7 to 11 of the 12-frame fire clip, sounding its swing on frame 7; a
# wall in the blade's way recoils it.
ticks, sounds, counters = weapon_run(2, 40, 14, "--no-enemies", "--enemy", 6)
check("knife: blade tests", counters["tests"], 5)
check("knife: hit", counters["hits"] >= 1, True)
check("knife: swing sound", [n for _, n in sounds].count(276), 1)
ticks, sounds, counters = weapon_run(2, 40, 14, "--no-enemies", "--enemy", 6, "--wall", 5)
check("knife at a wall: no hit", counters["hits"], 0)
check("knife at a wall: wall hits", counters["wall_hits"], 1)
check("knife at a wall: recoil", 72 in [t["mode2"] for t in ticks], True)
check("knife at a wall: sound", 277 in [n for _, n in sounds], True)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
