#!/usr/bin/python3
"""Checks family 04 through the enemy probe: its constant tables against
the tables typed again here from the family's description, and two runs
against Python models of their rules: 64 ticks of sight (the player sampled
on ticks 0 to 3 of every 16 within 100 degrees of the facing, a wall between
them hiding it unless its attribute is 1, 3 or 5, the result latched on tick
3) and 40 ticks of the head following a circling player (nodes 2, 3 and 4 get
a, a + a/4 and a + a/2; 256 a tick outside a dead zone of 0x200, never
beyond 4096)."""
import json
import math
import subprocess
import sys

import numpy as np

HIT_POINTS = [60, 60, 60, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 120, 120, 120,
              30, 30, 30, 45, 45, 45, 45, 45, 60, 60, 60, 60, 60, 75, 75, 75]


def weapons():
    rows = {0: [0] * 5, 1: [0] * 5}
    for n in (2, 13):
        rows[n] = [0, 0, 3, 3, 3]
    for n in (3, 4, 5, 7, 8, 9, 10, 12):
        rows[n] = [0, 0, 7, 3, 3]
    rows[6] = [0, 0, 5, 3, 5]
    rows[11] = [1, 0, 5, 3, 5]
    for n in (14, 19):
        rows[n] = [2, 0, 5, 3, 5]
    rows[15] = [24, 0, 1, 3, 3]
    rows[16] = [10, 0, 1, 3, 3]
    for n in (17, 21):
        rows[n] = [0, 0, 1, 3, 3]
    for n in (18, 20):
        rows[n] = [12, 0, 5, 3, 5]
    return [rows[n] for n in range(22)]


JOINT_ROWS = {1: (1.0, 1.0, 3.0, 1.0), 2: (1.0, 1.0, 4.0, 1.0), 3: (0.5, 0.5, 3.0, 1.0), 4: (0.5, 0.5, 2.0, 1.0),
              5: (0.5, 0.5, 3.0, 1.0), 6: (0.2, 0.5, 4.0, 1.0), 7: (0.2, 0.5, 2.0, 1.0), 8: (0.2, 0.2, 3.0, 1.0),
              9: (0.2, 0.5, 4.0, 1.0), 10: (0.2, 0.5, 2.0, 1.0), 11: (0.2, 0.2, 3.0, 1.0), 12: (0, 0, 2.0, 1.0),
              13: (0.2, 0.5, 4.0, 1.0), 14: (0.2, 0.5, 2.0, 1.0), 15: (0.2, 0.2, 3.0, 1.0), 16: (0.2, 0.5, 4.0, 1.0),
              17: (0.2, 0.5, 2.0, 1.0)}

SOUNDS = """0: 18 0x12300, 48 0x12300 | 1: 0 0x12300, 2 0x12300 | 2: 0 0x12300, 2 0x12300 | 3: 0 0x12300, 2 0x12300
| 34: 0 0x12300, 2 0x12300 | 40: 0 0x12300, 2 0x12300 | 41: 0 0x12300, 2 0x12300 | 4: 4 0x12300, 10 0x1011304
| 6: 12 0x12301 | 7: 9 0x1012302 | 8: 12 0x1011306, 22 0x12301 | 9: 8 0x1011306, 29 0x12301
| 14: 0 0x11308, 16 0x11308 | 16: 18 0x12301, 31 0x1011304, 55 0x1011306, 90 0x1012303
| 20: 10 0x12301, 18 0x12301 | 21: 0 0x11308, 12 0x1002309, 64 0x11308 | 25: 0 0x101230E | 43: 0 0x101230E
| 33: 21 0x12301 | 34: 0 0x12300, 2 0x12300 | 35: 9 0x12301 | 36: 0 0x1011304, 9 0x1011306
| 37: 24 0x12301, 37 0x12301 | 38: 24 0x12301, 41 0x12301 | 17: 7 0x1011304 | 18: 12 0x101130D, 26 0x101130D
| 19: 15 0x101130D, 33 0x1011307 | 46: 27 0x12300, 42 0x12300, 54 0x12300 | 48: 20 0x12300, 29 0x12300"""

VIBRATIONS = "17: 12 0 | 18: 11 0, 25 0 | 19: 10 0, 36 1 | 16: 0 1, 70 0 | 25: 4 0, 22 0, 33 0"

SHAKE = [(0.1, 0.05), (-0.1, 0.1), (0.1, 0.35), (-0.1, 0), (0.1, 0), (-0.1, -0.2), (0.1, -0.15), (-0.1, -0.1),
         (0.1, -0.05), (-0.1, 0)]


def event_rows(text):
    rows = []
    for row in text.replace('\n', ' ').split('|'):
        motion, _, pairs = row.partition(':')
        flat = [int(motion)]
        items = [p.split() for p in pairs.split(',')]
        for frame, value in items:
            flat += [int(frame), int(value, 0)]
        flat += [-1, 0] * (4 - len(items))
        rows.append(flat)
    return rows + [[-1] + [-1, 0] * 4]


def check_tables(got, failures):
    def same(name, a, b):
        if a != b:
            failures.append('%s: %r != %r' % (name, a, b))

    same('hit_points', got['hit_points'], HIT_POINTS)
    same('weapons', got['weapons'], weapons())
    joints = [[0] + [0.0] * 7] + [[n, 0, 0, 0] + list(JOINT_ROWS[n]) for n in range(1, 18)]
    flat = [[row[0]] + row[1] for row in got['hit_joints']]
    if not np.allclose(np.array(flat, dtype=np.float32), np.array(joints, dtype=np.float32)):
        failures.append('hit_joints: %r' % got['hit_joints'])
    pool = [0, 0.1, 0, 0, 0, 0.08, 0.8, 0.6, 0, 0.8, 0.9, 0, 4, 8, 12, 14]
    if not np.allclose(np.array(got['blood_pool'][0] + got['blood_pool'][1], dtype=np.float32),
                       np.array(pool, dtype=np.float32)):
        failures.append('blood_pool: %r' % got['blood_pool'])
    same('shadow_nodes', got['shadow_nodes'], [5, 15, 18, 8, 11, 255])
    same('part_table', got['part_table'],
         [[1, 2, 13], [2, 3, 13], [4, 4, 14], [0, 4, -6], [5, 5, 12], [0, 2, -8], [12, 12, 15], [0, 0, 10],
          [6, 7, 8], [7, 8, 4], [9, 10, 8], [10, 11, 4], [13, 14, 8], [14, 15, 4], [16, 17, 8], [17, 18, 4]])
    same('node_order', got['node_order'], [0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8, 12, 16, 17, 18, 13, 14, 15, 255])
    same('node_bytes', got['node_bytes'], [4, 5, 6, 9, 15, 15, 255, 0])
    same('sounds', got['sounds'], event_rows(SOUNDS))
    same('vibrations', got['vibrations'], event_rows(VIBRATIONS))
    if len(got['sounds']) != 30 or len(got['vibrations']) != 6:
        failures.append('event table lengths %d %d' % (len(got['sounds']), len(got['vibrations'])))
    shake = [[y, d, 0] for y, d in SHAKE]
    if not np.allclose(np.array(got['shake'], dtype=np.float32), np.array(shake, dtype=np.float32)):
        failures.append('shake: %r' % got['shake'])
    same('stair_angles', got['stair_angles'], [0, 49152, 32768, 16384])
    same('player_motion_base', got['player_motion_base'], [100, 105, 100, 105])


def rad(a):
    return a * 2.0 * math.pi / 65536.0


def check_sight(lines, failures):
    sight = 0x00  # cleared by the init
    for line in lines:
        t, ay, px, pz, between, attr, got = line.split()
        ay, between, attr, got = int(ay), int(between), int(attr), int(got)
        px, pz = float(px), float(pz)
        s = sight
        out = s | 0x80
        if not s & 0x1C:
            vx, vz = -px, -pz  # from the player to the work at the origin
            n = math.hypot(vx, vz)
            vx, vz = vx / n, vz / n
            ax, az = -math.sin(rad(ay)), -math.cos(rad(ay))
            bx, bz = -math.sin(rad(ay + 0x471C)), -math.cos(rad(ay + 0x471C))
            in_view = ax * vx + az * vz < -(ax * bx + az * bz)
            if in_view and (not between or attr in (1, 3, 5)):
                out |= 0x20
            if s & 0x1F == 3:
                out = (out & ~0x40) | (0x40 if out & 0x20 else 0)
                out &= ~0xA0
        counter = (out & 0x1F) + 1
        out = (out & 0xE0) | (0 if counter > 15 else counter)
        sight = out
        if got != sight:
            failures.append('sight tick %s: %#x != %#x' % (t, got, sight))
            sight = got


def to_angle(x1, z1, x2, z2):
    return int(np.float32(math.atan2(x1 - x2, z1 - z2)) * np.float32(10430.381))


def check_head(lines, failures):
    h = 0
    for line in lines:
        parts = line.split()
        t = parts[0]
        wx, wz, ay, px, pz = float(parts[1]), float(parts[2]), int(parts[3]), float(parts[4]), float(parts[5])
        sets = [p.split(':') for p in parts[6:-1]]
        expect = [('2', h), ('3', h + int(h / 4)), ('4', h + int(h / 2))]
        if [(n, int(a)) for n, a in sets] != expect:
            failures.append('head tick %s: %r != %r' % (t, sets, expect))
        u = (to_angle(wx, wz, px, pz) - ay - h + 0x200) & 0xFFFF
        if u > 0x400:
            h += 256 if u <= 0x8000 else -256
        h = max(-4096, min(4096, h))
        if int(parts[-1]) != h:
            failures.append('head value tick %s: %s != %d' % (t, parts[-1], h))
            h = int(parts[-1])


def main():
    probe = sys.argv[1]
    out = subprocess.run([probe], input='tables04\nsight04\nhead04\n', capture_output=True, text=True,
                         check=True).stdout
    text, _, rest = out.partition('}\n')
    lines = rest.strip().split('\n')
    failures = []
    check_tables(json.loads(text + '}'), failures)
    check_sight(lines[:64], failures)
    check_head(lines[64:104], failures)
    if len(lines) != 104:
        failures.append('%d run lines' % len(lines))
    for f in failures:
        print(f)
    print('%d passed, %d failed' % (3 - min(3, len({f.split()[0] for f in failures})), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
