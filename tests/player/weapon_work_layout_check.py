"""The combat work's layout, read back from a work weapon-run dumps.

The region offsets are typed here from the work's table and compared with
`weapon-run --layout`; a handgun run of 14 ticks (aim held, fire from tick 6)
is dumped and its player fields, exp0 record and output block are decoded
with struct at the typed offsets and compared with what the run printed.
"""
import struct
import subprocess
import sys

run = sys.argv[1]
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r} != {want!r}")


PLAYER = 304
OFFSETS = {
    "table_block": 0,
    "services": 64,
    "player": PLAYER,
    "mnwP": PLAYER + 8720,
    "exp0": PLAYER + 8736,
    "sys": PLAYER + 8776,
    "output": PLAYER + 8784,
    "ga_work": PLAYER + 8952,
    "size": 9328,
}
layout = subprocess.run([run, "--layout"], check=True, capture_output=True, text=True).stdout
got = {name: int(value) for name, value in (line.split() for line in layout.splitlines())}
check("layout", got, OFFSETS)

out = subprocess.run([run, "3", "14", "6", "--dump"], check=True, capture_output=True, text=True).stdout
lines = out.splitlines()
work = bytes.fromhex(next(line.split()[1] for line in lines if line.startswith("work ")))
check("work size", len(work), 9328)
ticks = [line.split() for line in lines if line[:1].isdigit()]
last = [int(v) for v in ticks[-1]]
counters = dict(item.split("=") for item in next(line for line in lines if line.startswith("fires=")).split())


def u32(at):
    return struct.unpack_from("<I", work, at)[0]


def i32(at):
    return struct.unpack_from("<i", work, at)[0]


# The eight table pointers and the service block's context are set.
check("table pointers", all(struct.unpack_from("<8Q", work, 0)), True)
check("service context", struct.unpack_from("<Q", work, 64)[0] != 0, True)
# Player fields: aim_flg 12, mode0..3 16, ay 48, tgt_no 72, wpn_no 76, mtn_no 88, frm_no 100.
p = PLAYER
_, mode1, mode2, mode3 = struct.unpack_from("<4B", work, p + 16)
check("mode2/mode3", (mode2, mode3), (last[1], last[2]))
check("aim_flg", i32(p + 12), last[3])
check("mtn_no", u32(p + 88), last[4])
check("frm_no", i32(p + 100), last[5])
check("ay", i32(p + 44 + 4), last[6])
check("wpn_no", i32(p + 76), 3)
check("act_flg pad bit", u32(p + 8) & 0x40000000, 0x40000000)
check("aim_ax", struct.unpack_from("<h", work, p + 60)[0], last[12])
check("obj_num", u32(p + 2816), 22)
# exp0: flags, step counter and three bytes, weapon, joint.
flags, _, weapon, joint = struct.unpack_from("<IIii", work, OFFSETS["exp0"])
check("exp0 flags", flags & 0x40081, 0x40081)
check("exp0 weapon/joint", (weapon & 0xFF, joint), (3, 9))
# sys is cleared after each pass.
check("sys after the pass", struct.unpack_from("<Q", work, OFFSETS["sys"])[0], 0)
# Output block: active, raised, aim_end, then nine counters.
o = OFFSETS["output"]
active = i32(o)
names = ["fires", "tests", "hits", "clicks", "cases", "magazines", "reloads", "shots", "wall_hits"]
check("active", active, 1 if mode1 else 0)
check("counters", {n: i32(o + 12 + 4 * k) for k, n in enumerate(names)}, {n: int(counters[n]) for n in names})
# Mirrors after the eight aim counters, the 3 x 4 samples and their count:
# mode1..3 at +132, aim_flg, flg, act_flg, mtn_no, frm_no, tgt_no, then
# aim_ax, two zero bytes and tgt_n.
m1, m2, m3, _ = struct.unpack_from("<4B", work, o + 132)
check("mirrored modes", (m1, m2, m3), (mode1, mode2, mode3))
aim_flg, flg, act_flg, mtn_no, frm_no, tgt_no = struct.unpack_from("<iIIIii", work, o + 136)
check("mirrored fields", (aim_flg, flg, act_flg, mtn_no, frm_no, tgt_no),
      (i32(p + 12), u32(p), u32(p + 8), u32(p + 88), i32(p + 100), i32(p + 72)))
check("mirrored aim_ax and tgt_n", struct.unpack_from("<hHi", work, o + 160),
      (struct.unpack_from("<h", work, p + 60)[0], 0, i32(p + 208)))
check("output block size", OFFSETS["ga_work"] - o, 168)
# The last shot: its weapon number.
check("shot weapon", i32(OFFSETS["ga_work"] + 4), 3 if int(counters["shots"]) else 0)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
