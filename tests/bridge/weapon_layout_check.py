"""Checks the weapon code's records byte by byte against their tables.

Runs the probe with an effect request whose every field holds a distinct
value (packed here with struct) and reads back the wall record of a sweep,
the EF the request becomes, a filled system record and the room light a
muzzle light becomes.
"""
import struct
import subprocess
import sys

probe = sys.argv[1]

# The request: flg, id, type, flr_no, mdlver, position, scale, ay, ax, offset
# switch, offset, link flag, link node, 68 bytes the conversion ignores, the
# global mode.
request = struct.pack("<IHHhH3f3fhhI3fIi", 0x81020304, 0xF00D, 0xBEEF, -2, 0xC001,
                      1.5, -2.25, 3.125, 4.0, 5.5, 6.75, -300, -4000, 7, 8.5, 9.25, 10.5, 1, 0x7FEEDDCC)
request += bytes(range(64, 132)) + struct.pack("<I", 2)
assert len(request) == 136

out = subprocess.run([probe, request.hex()], check=True, capture_output=True, text=True).stdout
records = {name: bytes.fromhex(data) for name, data in (line.split() for line in out.splitlines())}
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r} != {want!r}")


# No hit: the segment's end (1+4, 2+5, 3+6), zeros elsewhere.
nohit = records["nohit"]
check("nohit size", len(nohit), 64)
check("nohit point", struct.unpack_from("<3f", nohit, 0), (5.0, 7.0, 9.0))
check("nohit rest", nohit[12:], bytes(52))

hit = records["hit"]
check("hit size", len(hit), 64)
check("hit wall words", struct.unpack_from("<IIIi", hit, 12), (0x80000301, 0, 0x12345678, -3))
check("hit wall floats", struct.unpack_from("<6f", hit, 28), (5.0, 0.0, -2.0, 1.25, 5.5, 4.75))
check("hit tag bytes", hit[52:56], bytes([0xA1, 0xB2, 0xC3, 0xD4]))
check("hit direction byte", hit[56], 0xF3)
check("hit bytes 57-59", hit[57:60], bytes(3))
check("hit wall index", struct.unpack_from("<i", hit, 60)[0], 7)

ef, default = records["ef"], records["default"]
check("ef size", len(ef), 208)
expected = bytearray(default)
struct.pack_into("<I", expected, 0, 0x81020304)
struct.pack_into("<i", expected, 4, 0xF00D)            # zero-extended
struct.pack_into("<i", expected, 8, 0xBEEF)            # zero-extended
struct.pack_into("<i", expected, 12, -2)               # sign-extended
struct.pack_into("<i", expected, 16, 0xC001)           # zero-extended
struct.pack_into("<4f", expected, 20, 1.5, -2.25, 3.125, 4.0)
struct.pack_into("<2f", expected, 36, 5.5, 6.75)
struct.pack_into("<i", expected, 44, -4000)            # x angle from byte 38
struct.pack_into("<i", expected, 48, -300)             # y angle from byte 36
struct.pack_into("<i", expected, 52, 0x7FEEDDCC)       # the link node
expected[56] = 1                                       # the offset switch as 0 or 1
struct.pack_into("<3f", expected, 60, 8.5, 9.25, 10.5)
for offset in range(0, 208, 4):
    check(f"ef bytes {offset}-{offset + 3}", ef[offset:offset + 4].hex(), bytes(expected[offset:offset + 4]).hex())

view = records["view"]
check("view size", len(view), 96)
check("view buttons", struct.unpack_from("<II", view, 0), (0x01010101, 0x02020202))
check("view analog", struct.unpack_from("<4i", view, 8), (3, 0, -4, 0))
check("view room value", struct.unpack_from("<I", view, 32)[0], 0x11223344)
check("view gm_flg", struct.unpack_from("<Q", view, 40)[0], 0x0000123456789AB0)
check("view st_flg", struct.unpack_from("<Q", view, 48)[0], 0x00000FEDCBA98760)
check("view sp_flg", struct.unpack_from("<Q", view, 56)[0], 0x0000000102030400)
check("view exchange and rings", struct.unpack_from("<3i", view, 64), (0x66, 0x55667788, 7))
check("view camera requests", struct.unpack_from("<3iI", view, 76), (8, 11832, 3640, 0xF))
check("view other bytes", view[24:32] + view[36:40] + view[92:], bytes(16))

# The muzzle light in the first room light: entry words 0-6 from light words
# 0, 7, 1, 2, 3, 4, 6; 11-13 from 13-15; 17-19 from 8-10; 20 and 21 the timing
# pair as floats; every other word zero.
light = records["light"]
check("light size", len(light), 176)
want = [0] * 44
for entry, word in zip(range(7), (0, 7, 1, 2, 3, 4, 6)):
    want[entry] = 0x10 + word
for entry, word in ((11, 13), (12, 14), (13, 15), (17, 8), (18, 9), (19, 10)):
    want[entry] = 0x10 + word
want[20], want[21] = struct.unpack("<2I", struct.pack("<2f", 5.0, 30.0))
check("light words", list(struct.unpack("<44I", light)), want)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
