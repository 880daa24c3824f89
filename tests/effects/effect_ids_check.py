"""Checks the effect-id table of effect-run --list-ids against the ids typed
again here from the table's description: the 209 table ids, the reserved
ranges and the ids the native dispatcher accepts."""
import subprocess
import sys


def ids(*parts):
    out = []
    for p in parts:
        out += list(range(p[0], p[1] + 1)) if isinstance(p, tuple) else [p]
    return out


TABLE = ids(4, 6, 8, (10, 16), (18, 29), 85, (90, 105), (107, 109), (112, 119), 121, 124, (127, 132), 135, 136,
            (143, 180), (183, 198), (200, 217), (219, 229), (231, 257), 259, 260, (262, 269), (271, 276), 298, 299,
            301, 303, 305, 306, (350, 356), (362, 366), (370, 373), 397)
RESERVED = ids((30, 84), (86, 89), 106, (139, 142), (277, 295), (313, 348), 358, 359, (374, 395))
NATIVE = ids(0, 2, 5, 7, 9, 17, 110, 111, 120, 122, 123, 125, 126, 133, 134, 137, 138, 181, 182, 199, 218, 230, 261,
             270, 296, 297, (307, 312), 349, 357, 360, 361, 368, 369, 396, 398, 399)
NO_OP = [4, 28, 129, 174, 197]

out = subprocess.run([sys.argv[1], "--list-ids"], check=True, capture_output=True, text=True).stdout
listed = {"table": [], "reserved": [], "known": []}
for line in out.splitlines():
    kind, value = line.split()
    listed[kind].append(int(value))

failures = []
if len(TABLE) != 209:
    failures.append("typed table has %d ids" % len(TABLE))
if sorted(listed["table"]) != TABLE:
    failures.append("table ids differ: %s" % sorted(set(listed["table"]) ^ set(TABLE)))
if len(set(listed["table"])) != len(listed["table"]):
    failures.append("table ids repeat")
if listed["table"][-len(NO_OP):] != NO_OP:
    failures.append("the no-op group does not end the table: %s" % listed["table"][-5:])
if listed["reserved"] != RESERVED:
    failures.append("reserved ids differ: %s" % sorted(set(listed["reserved"]) ^ set(RESERVED)))
if set(TABLE) & set(RESERVED):
    failures.append("table and reserved ranges overlap")
known = sorted(set(TABLE) | set(RESERVED) | set(NATIVE))
if listed["known"] != known:
    failures.append("known ids differ: %s" % sorted(set(listed["known"]) ^ set(known)))
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("effect ids: %d table, %d reserved, %d known" % (len(TABLE), len(RESERVED), len(known)))
