"""The weapon tables typed a second time, compared with weapon-run's dump.

WpnTab's 23 entries, WpnEffTab's records, PlMtnWpn, KnfAtrTab, WpnAngTab and
the damage tables' first rows are written out here from the tables of the
weapon code's data and packed with struct; the dump must match byte for byte
(the damage tables only in the rows given here).
"""
import struct
import subprocess
import sys

run = sys.argv[1]
out = subprocess.run([run, "--tables"], check=True, capture_output=True, text=True).stdout
dump = {name: bytes.fromhex(data) for name, data in (line.split() for line in out.splitlines())}
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r} != {want!r}")


# no.: flg, refire, next_frm, yak_frm, act_ct, (hit_rad, rad_grow, rad_max), range, hokan_rate, eff_scl,
#      mdl_no, spark, se_no, se_no2, vib_no, byte 101
BEHAVIOUR = [
    (0x00000000, 1, 0, 1, (0, 0, 0), (0, 0, 0), 0, 0.6, 0, -1, 0, 0, 0, 0, 0),
    (0x00000000, 1, 0, 1, (0, 0, 0), (0, 0, 0), 0, 0.6, 0, 19, 0, 0, 0, 0, 0),
    (0x44000100, 1, 4, 13, (0, 0, 0), (1, 0, 0), 0, 0.6, 1, 12, 4, 0, 0, -1, 0),
    (0x10004086, 1, 2, 1, (4, 15, 0), (2, 0.4, 4), 200, 0.6, 1, 0, 4, 261, 0, 0, 0),
    (0x10004086, 1, 2, 1, (4, 15, 0), (2, 0.4, 4), 200, 0.6, 1.25, 1, 4, 261, 0, 0, 0),
    (0x100042c6, 2, 2, 1, (4, 15, 0), (2, 0.4, 4), 200, 0.6, 1.25, 3, 4, 261, 0, 0, 1),
    (0x90004014, 1, 2, 1, (5, 24, 34), (2, 0.2, 1), 200, 0.6, 1.5, 4, 6, 261, 0, 2, 0),
    (0x10004804, 1, 2, 1, (4, 15, 0), (2, 0.4, 4), 200, 0.6, 1, 2, 4, 261, 0, 0, 0),
    (0x10004844, 2, 1, 1, (0, 0, 0), (2, 0.4, 4), 200, 0.75, 1.5, 16, 5, 261, 0, 1, 3),
    (0x10004804, 1, 2, 1, (4, 15, 0), (2, 0.4, 4), 200, 0.6, 1, 0, 4, 261, 0, 0, 0),
    (0x20002108, 1, 1, 1, (4, 0, 0), (0.1, 0, 0), 6, 0.6, 1, 11, 0, 271, 0, 0, 0),
    (0x9b801004, 1, 2, 21, (20, 13, 0), (2, 0.3, 40), 200, 0.6, 0, 6, 0, 261, 265, 2, 0),
    (0x100000c4, 3, 1, 1, (6, 29, 0), (2, 0.4, 4), 200, 0.75, 1.5, 7, 5, 261, 0, 1, 2),
    (0x100000ac, 1, 1, 1, (0, 4, 0), (0.1, 0, 0), 1000, 0.6, 1.8, 13, 5, 261, 0, 1, 0),
    (0x20000404, 1, 1, 1, (6, 31, 0), (2, 0, 0), 1, 0.6, 3, 8, 0, 261, 0, 2, 0),
    (0x20000404, 1, 1, 1, (6, 31, 0), (2, 0, 0), 1, 0.6, 3, 10, 0, 261, 0, 2, 0),
    (0x20000404, 1, 1, 1, (6, 31, 0), (2, 0, 0), 1, 0.6, 3, 9, 0, 261, 0, 2, 0),
    (0x20000404, 1, 1, 1, (6, 31, 0), (2, 0, 0), 1, 0.6, 3, 18, 0, 261, 0, 2, 0),
    (0x20000024, 1, 1, 1, (0, 0, 0), (4, 0, 0), 1, 0.6, 3, 15, 0, 261, 0, 2, 0),
    (0x20002108, 1, 1, 1, (4, 0, 0), (0.1, 0, 0), 6, 0.6, 3, 17, 0, 271, 0, 0, 0),
    (0x23800005, 1, 1, 1, (0, 0, 0), (4, 0, 0), 1, 0.6, 4, 14, 0, 261, 0, 2, 0),
    (0x10000040, 3, 1, 1, (6, 29, 0), (3, 0.5, 5), 200, 0.75, 1.5, 7, 5, 0, 0, -1, 0),
    (0x10000004, 1, 1, 1, (0, 0, 0), (0.1, 0, 0), 1000, 0.6, 1.8, 13, 5, 261, 0, -1, 0),
]
Z = (0, 0, 0)
LAUNCH = ((3.53, 0, -3.69), (4, 0, -4.1), Z)
POINTS = [
    (Z, Z, Z), ((1.01, 0, -0.67), Z, Z), ((2.7, 0, -1.8), Z, Z),
    ((2.45, 0, -0.65), (2.45, 0, -0.65), (0.7, 0, -1)),
    ((2.95, 0, -0.81), (2.95, 0, -0.81), (1.29, 0, -0.81)),
    ((3.17, 0, -0.81), (3.17, 0, -0.81), (1.29, 0, -0.81)),
    ((3.02, 0, -0.86), (3.02, 0, -0.86), (1, -0.2, -0.5)),
    ((2.67, 0, -0.64), (2.67, 0, -0.64), (1.42, 0, -0.72)),
    ((2.69, 0, -0.84), (3.5, 0, -0.84), (1.13, 0.14, -0.95)),
    ((3.01, 0, -0.65), (3.01, 0, -0.65), (1.18, 0.12, -0.65)),
    ((1, 0, -1), Z, Z),
    ((6.9, 0, -0.88), (6.85, 0, -0.88), (2.45, 0.08, -1)),
    ((6.49, 0, -0.88), (7.38, 0, -0.88), (2.67, 0.12, -1.04)),
    ((6.15, 0, -6.16), (6.15, 0, -6.16), (1.76, 0, -1.77)),
    LAUNCH, LAUNCH, LAUNCH, LAUNCH,
    ((4.26, 0, -1.21), (4.26, 0, -1.21), Z),
    ((1, 0, -1), Z, Z),
    ((4.9, 0, -1.06), (-4, 0, -1.3), Z),
    ((0, 2.2, -11), (0, 2.2, -13), (1, 1.5, 1)),
    ((8.28, 1.62, -2.58), (8.28, 1.62, -2.58), (2.28, 0.51, -1.26)),
]

wpn = b""
for no, (b, pts) in enumerate(zip(BEHAVIOUR, POINTS)):
    flg, refire, nxt, yak, act, rad, rng, hokan, eff, mdl, spark, se, se2, vib, b101 = b
    light = (100, 160, 160, 128) if no == 11 else (100, 128, 128, 128)
    timing = (5, 30) if no == 11 else (5, 20)
    wpn += struct.pack("<IIiih3h4f9f4B2h2f2h2Hb3B", flg, 1, refire, nxt, yak, *act, rad[0], rng, rad[1], rad[2],
                       *pts[0], *pts[1], *pts[2], *light, *timing, hokan, eff, mdl, spark, se, se2, vib, b101, 0, 0)
check("WpnTab size", len(dump["WpnTab"]), 23 * 104)
for no in range(23):
    check(f"WpnTab[{no}]", dump["WpnTab"][no * 104:(no + 1) * 104].hex(), wpn[no * 104:(no + 1) * 104].hex())


def rec(flags=0, id_type=0, params=0, scale=(1, 1, 1), angles=0):
    return struct.pack("<6I3fI", flags, id_type, params, 0, 0, 0, *scale, angles)


NONE = rec()
PISTOL = [rec(0x4100001, 0x2, 0x3, (2, 2, 2)), rec(0x4100001, 0x20002, 0x80000, (0.8, 0.8, -0.5)),
          rec(0x1, 0, 0, (1, 1, 1))]
RIFLE_SECOND = rec(0x4100001, 0x60002, 0x10002, (2.5, 2.5, 2.5))
RIFLE_CASE = rec(0x1, 0x20000, 0, (1, 1, 1.5))
LAUNCH_FLASH = rec(0x1001, 0x50003, 0x2, (3.4, 4.5, 4.5))
EFF = [
    [NONE] * 4,
    [rec(0x1, 0x20009, 0, (0.5, 0.5, 0.5)), NONE, NONE, NONE],
    [NONE] * 4,
    [rec(0x1001, 0x3, 0x2, (1.8,) * 3)] + PISTOL,
    [rec(0x1001, 0x3, 0x2, (2,) * 3)] + PISTOL,
    [rec(0x1001, 0x3, 0x2, (2,) * 3)] + PISTOL,
    [rec(0x1001, 0x3, 0x2, (3,) * 3), rec(0x4100001, 0x2, 0x4, (2,) * 3), NONE, NONE],
    [rec(0x1001, 0x3, 0x2, (1.8,) * 3)] + PISTOL,
    [rec(0x81, 0x20003, 0x3, (2,) * 3), rec(0x4100001, 0x60002, 0x10002, (1.8,) * 3),
     rec(0x4100001, 0x30002, 0x20000, (1, 1, 0)), rec(0x1, 0x10000, 0, (1, 1, 1))],
    [rec(0x1001, 0x3, 0x2, (1.8,) * 3)] + PISTOL,
    [NONE, NONE, rec(0x40001, 0xd, 0, (1, 1, 1)), NONE],
    [rec(0x1001, 0x30003, 0x4, (1, 1, 1)), rec(0x4100001, 0x40002, 0x3000a, (3,) * 3),
     rec(0x4100081, 0x30002, 0xb0003, (1, 1, 0)), rec(0x1, 0, 0x10000, (1, 1, 1))],
    [rec(0x81, 0x10003, 0x3, (3,) * 3), RIFLE_SECOND, rec(0x4100001, 0x30002, 0x20000, (1, 1, 0)), RIFLE_CASE],
    [rec(0x1001, 0x3, 0x2, (3,) * 3), RIFLE_SECOND, NONE, RIFLE_CASE],
] + [[LAUNCH_FLASH, NONE, rec(0x4100001, 0x82 + 0x10000 * k, 0, (1, 1, 1)), NONE] for k in range(4)] + [
    [NONE, NONE, rec(0x4100001, 0x40082, 0, (2,) * 3), NONE],
    [NONE, NONE, rec(0x40001, 0xd, 0x10000, (1, 1, 1)), NONE],
    [rec(0x1001, 0x50003, 0x2, (4.5, 6, 6)), rec(0, 0x30084, 0, (3,) * 3), rec(0x4100001, 0x60082, 0, (1, 1, 1)),
     NONE],
    [rec(0x81, 0xe5, 0x3, (4,) * 3, 0x80000000), rec(0x4100001, 0x2, 0, (2.5,) * 3), NONE,
     rec(0x1, 0x30000, 0, (1.5, 1.5, 2))],
    [rec(0x1001, 0x3, 0x2, (3,) * 3), RIFLE_SECOND, NONE, RIFLE_CASE],
]
check("WpnEffTab entries", len(EFF), 23)
for no, records in enumerate(EFF):
    for k, r in enumerate(records):
        at = no * 160 + k * 40
        check(f"WpnEffTab[{no}] record {k}", dump["WpnEffTab"][at:at + 40].hex(), r.hex())

check("PlMtnWpn", struct.unpack("<5H", dump["PlMtnWpn"]), (100, 104, 109, 114, 101))
check("PlMtnWpn as text", dump["PlMtnWpn"].decode("utf-16-le"), "dhmre")
check("KnfAtrTab", struct.unpack("<4i", dump["KnfAtrTab"]), (6, 4, 4, 4))
ang = [(0, 0, 0)] * 21
for no, a in {10: (4551, 1092, 0), 19: (4551, 1092, 0), 11: (0, 364, 0), 12: (0, 364, 0), 13: (0, 61167, 0),
              14: (0, 60439, 546), 15: (0, 60439, 546), 16: (0, 60439, 546), 17: (0, 60439, 546)}.items():
    ang[no] = a
check("WpnAngTab", [struct.unpack_from("<3i", dump["WpnAngTab"], 12 * i) for i in range(21)], ang)

ROW1 = {
    "EneDamNear": (10, 18, 18, 15, 250, 25, 4, 20, 12, 70, 8, 80, 50, 120, 180, 30, 999, 150, 999),
    "EneDamMid": (0, 15, 15, 15, 220, 20, 4, 17, 12, 30, 8, 80, 50, 120, 180, 30, 999, 150, 999),
    "EneDamFar": (0, 12, 12, 12, 200, 15, 4, 15, 12, 10, 8, 80, 0, 0, 1, 1, 999, 150, 999),
}
for name, row in ROW1.items():
    table = dump[name]
    check(f"{name} size", len(table), 31 * 22 * 2)
    check(f"{name} row 1", struct.unpack_from("<22h", table, 22 * 2), (0, 0) + row + (0,))
    check(f"{name} row 0", struct.unpack_from("<22h", table, 0), (0,) * 22)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
