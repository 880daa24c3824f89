"""Checks the console word map of the effect work with struct.

The console numbers the effect work's 32-bit words (word n at byte 4n); the
port keeps them as named fields. The table below is the console layout
typed from the work's record: for every word the field that holds it and
its struct format. The probe sets each field to a distinct value and dumps
the words, and writes each word and prints the fields; struct packs and
unpacks both sides.
"""
import struct
import subprocess
import sys

probe = sys.argv[1]

# word -> (field, struct format, default)
WORDS = {
    0: ("id", "i", 0), 1: ("type", "i", 0), 6: ("flg", "I", 0), 7: ("flg2", "I", 0), 8: ("ani_ct", "i", 0),
    11: ("dir", "i", 0), 12: ("vy", "f", 0.0), 13: ("words0", "i", 0), 14: ("words1", "i", 0),
    15: ("words2", "i", 0), 16: ("opx", "f", 0.0), 17: ("opy", "f", 0.0), 18: ("opz", "f", 0.0),
    19: ("ax", "i", 0), 20: ("ay", "i", 0), 21: ("az", "i", 0), 22: ("lkono", "i", 0), 23: ("ct0", "i", 0),
    24: ("ct1", "i", 0), 25: ("ct2", "i", 0), 26: ("ct3", "i", 0), 27: ("tex_id", "i", -1),
    28: ("blend_src", "i", 8), 29: ("blend_dst", "i", 6), 30: ("hit_wall", "i", -1), 31: ("hit_atr", "i", -1),
    34: ("mdlver", "i", 0), 35: ("flr_no", "i", 0), 36: ("px", "f", 0.0), 37: ("py", "f", 0.0),
    38: ("pz", "f", 0.0), 39: ("bpx", "f", 0.0), 40: ("bpy", "f", 0.0), 41: ("bpz", "f", 0.0),
    42: ("lox", "f", 0.0), 43: ("loy", "f", 0.0), 44: ("loz", "f", 0.0), 45: ("vx", "f", 0.0),
    46: ("vz", "f", 0.0), 47: ("sx", "f", 1.0), 48: ("sy", "f", 1.0), 49: ("sz", "f", 1.0),
    50: ("bsx", "f", 1.0), 51: ("bsy", "f", 1.0), 52: ("bsz", "f", 1.0), 53: ("fparam", "f", 0.0),
    56: ("word64_lo", "I", 0), 57: ("word64_hi", "I", 0), 58: ("wx", "f", 0.0), 59: ("wy", "f", 0.0),
    60: ("wz", "f", 0.0), 61: ("wk0", "i", 0), 62: ("wk1", "i", 0), 63: ("wk2", "i", 0), 64: ("wk3", "i", 0),
    65: ("wk4", "i", 0), 66: ("wk5", "i", 0), 67: ("goal", "f", 0.0), 68: ("wk7", "i", 0), 69: ("wk8", "i", 0),
    70: ("wk9", "i", 0), 71: ("exp1", "i", -1), 72: ("own_slot", "i", -1), 73: ("parent_slot", "i", -1),
}
# The quad: four corners of x, y, z, u, v (f32) and a colour (u32) from word 86.
QUAD_DEFAULTS = [(-1, -1, 0, 0, 0), (1, -1, 0, 1, 0), (-1, 1, 0, 0, 1), (1, 1, 0, 1, 1)]
for c in range(4):
    for p, name in enumerate(("x", "y", "z", "u", "v")):
        WORDS[86 + 6 * c + p] = ("vtx%d_%s" % (c, name), "f", float(QUAD_DEFAULTS[c][p]))
    WORDS[86 + 6 * c + 5] = ("vtx%d_colour" % c, "I", 0)
# Words made of byte fields: word 2 the modes (mode0 lowest), word 9 disp,
# draw2d_poly and draw2d_tex, word 10 draw_flg.
BYTE_WORDS = {2: ("mode0", "mode1", "mode2", "mode3"), 9: ("disp", "draw2d_poly", "draw2d_tex"),
              10: ("draw_flg",)}
# Words without a field of the work, kept by the slot.
SPARE_WORDS = (3, 4, 5)

failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: %r != %r" % (what, got, want))


def bits(fmt, value):
    return struct.unpack("<I", struct.pack("<" + fmt, value))[0]


def value_of(fmt, word):
    return struct.unpack("<" + fmt, struct.pack("<I", word))[0]


def run(commands):
    out = subprocess.run([probe], input="\n".join(commands) + "\n", check=True, capture_output=True,
                         text=True).stdout
    return out.splitlines()


def words_of(line):
    return [int(w, 16) for w in line.split()]


def fields_of(line):
    return {k: int(v, 16) for k, v in (item.split("=") for item in line.split())}


# A distinct value for each field, of its own type.
def sample(n, fmt):
    return {"i": -1000 - n, "I": 0x80000000 | (n * 0x10101), "f": n + 0.375}[fmt]


commands = ["reset", "dump", "fields"]
order = []
for n, (name, fmt, _) in sorted(WORDS.items()):
    commands += ["reset", "set %s %x" % (name, bits(fmt, sample(n, fmt))), "dump"]
    commands += ["reset", "word %d %x" % (n, bits(fmt, sample(n, fmt))), "fields"]
    order.append(n)
for n, names in BYTE_WORDS.items():
    commands.append("reset")
    for k, name in enumerate(names):
        commands.append("set %s %x" % (name, 0x11 * (k + 1) + n))
    commands += ["dump", "reset", "word %d %x" % (n, 0x44332211), "fields"]
for n in SPARE_WORDS:
    commands += ["reset", "word %d %x" % (n, 0xA0000000 + n), "dump"]
lines = run(commands)

base_words = words_of(lines[0])
base_fields = fields_of(lines[1])
for n, (name, fmt, default) in WORDS.items():
    check("default of word %d (%s)" % (n, name), value_of(fmt, base_words[n]), default)
    check("default of field %s" % name, base_fields[name], bits(fmt, default))
for n in range(112):
    if n not in WORDS and n not in BYTE_WORDS:
        check("word %d has no field" % n, base_words[n], 0)

at = 2
for n in order:
    name, fmt, _ = WORDS[n]
    dumped, fields = words_of(lines[at]), fields_of(lines[at + 1])
    at += 2
    want = list(base_words)
    want[n] = bits(fmt, sample(n, fmt))
    check("field %s read as words" % name, dumped, want)
    want_fields = dict(base_fields)
    want_fields[name] = bits(fmt, sample(n, fmt))
    check("word %d written into fields" % n, fields, want_fields)
for n, names in BYTE_WORDS.items():
    dumped, fields = words_of(lines[at]), fields_of(lines[at + 1])
    at += 2
    packed = sum((0x11 * (k + 1) + n) << (8 * k) for k in range(len(names)))
    check("byte word %d read" % n, dumped[n], packed)
    for k, name in enumerate(names):
        check("byte word %d written into %s" % (n, name), fields[name], (0x44332211 >> (8 * k)) & 0xFF)
for n in SPARE_WORDS:
    dumped = words_of(lines[at])
    at += 1
    check("spare word %d keeps its value" % n, dumped[n], 0xA0000000 + n)
    check("spare word %d touches no field word" % n, [w for i, w in enumerate(dumped) if i != n],
          [w for i, w in enumerate(base_words) if i != n])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("effect words: %d words checked" % (len(WORDS) + len(BYTE_WORDS) + len(SPARE_WORDS)))
