#!/usr/bin/python3
"""Replays the enemy-01 motion tables in Python, motion by motion over all
frames, and compares the expected sound requests, vibrations and planted
node chains with the calls the probe records from the family's motion-event
routine. The tables come from the golden file of the tables check, expanded
by its own helpers; the replay follows the rules of the motion events: a
triple applies inside its frame window, a lost arm passes to the row's next
triple, any other applied triple ends the row; sounds and vibrations fire on
their frames; a motion of another group is silent."""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import en01_tables_check as tables  # noqa: E402

CHAIN = {0: 'A', 1: 'B', 2: 'C', 3: 'D', 6: 'G', 7: 'A', 8: 'B', 10: 'E', 11: 'F', 12: 'C', 13: 'D'}


def rows_of(table):
    for row in table:
        if row[0] == -1:
            return
        yield row


def replay(g, arm0, group):
    fix = tables.mtn_tbl(g['mtn_tbl'])
    sounds = tables.motion_rows(g['mtn_tbl2'], 9, [-1, 0])
    vibrations = tables.motion_rows(g['mtn_tbl3'], 9, [-1, 0])
    out = []
    if group:
        return out
    for m in range(400):
        for f in range(100):
            if m == 2:
                out.append('%d %d F %d' % (m, f, ord('B')))
            else:
                for row in rows_of(fix):
                    if row[0] != m:
                        continue
                    for t in range(3):
                        kind, first, last = row[1 + 3 * t:4 + 3 * t]
                        if kind == -1 or not first <= f <= last:
                            continue
                        if kind in (10, 12) and arm0 < 0:
                            continue
                        if kind in CHAIN:
                            out.append('%d %d F %d' % (m, f, ord(CHAIN[kind])))
                        break
            for row in rows_of(sounds):
                if row[0] != m:
                    continue
                for p in range(4):
                    frame, request = row[1 + 2 * p], row[2 + 2 * p]
                    if frame == -1:
                        break
                    if frame == f:
                        # Personality 3 adds nothing to the voice range.
                        out.append('%d %d S %d' % (m, f, request))
            for row in rows_of(vibrations):
                if row[0] != m:
                    continue
                for p in range(4):
                    frame, kind = row[1 + 2 * p], row[2 + 2 * p]
                    if frame == -1:
                        break
                    if frame == f and 0 <= kind <= 2:
                        out.append('%d %d V %d' % (m, f, 9 + kind))
    return out


def main():
    probe = sys.argv[1]
    g = json.load(open(tables.GOLDEN))
    failures = 0
    recorded = {}
    for arm0, group in ((0, 0), (-1, 0), (0, 1)):
        out = subprocess.run([probe], input='en01-events %d %d\n' % (arm0, group), capture_output=True, text=True,
                             check=True).stdout.split('\n')
        end = out.index([line for line in out if line.startswith('end ')][0])
        got, reports = out[:end], int(out[end].split()[1])
        want = replay(g, arm0, group)
        recorded[(arm0, group)] = got
        if got != want or reports:
            failures += 1
            print('arm0 %d group %d: %d calls recorded, %d expected, %d reports' % (arm0, group, len(got), len(want),
                                                                                 reports))
            for a, b in zip(got, want):
                if a != b:
                    print('  first difference: recorded %r, expected %r' % (a, b))
                    break
    calls = recorded[(0, 0)]
    # The examples: motion 8 frame 24 asks for 0x2300 and vibration 9; 8 and
    # 120 share their rows; another group is silent.
    for line in ('8 24 S %d' % 0x2300, '8 24 V 9'):
        if line not in calls:
            failures += 1
            print('missing', line)
    of = lambda m: [c.split(' ', 1)[1] for c in calls if c.split()[0] == str(m)]
    if not of(8) or of(8) != of(120):
        failures += 1
        print('motions 8 and 120 differ')
    if recorded[(0, 1)]:
        failures += 1
        print('a motion of another group made calls')
    print('motion events: %d calls compared' % len(calls))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
