#!/usr/bin/python3
"""Checks the enemy-01 constant tables and the extension record's layout
through the enemy probe: every table the probe dumps must equal the golden
file tests/fixtures/en01_tables.json, which is written in the tables' own
shorthand (capsules and spheres, motion rows, runs of values) and expanded
here; the record's bytes are unpacked with struct at the documented offsets."""
import json
import os
import struct
import subprocess
import sys

import numpy as np

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fixtures', 'en01_tables.json')


def f32(value):
    return 'f:%08x' % struct.unpack('<I', struct.pack('<f', float(np.float32(value))))[0]


def capsules(items):
    rows = []
    for item in items:
        if item[0] == 'capsule':
            rows.append([item[1], item[2], item[3] * 10])
        else:
            rows.append([item[1], item[1], item[2] * 10])
            rows.append([v * 10 for v in item[3]])
    return rows + [[0, 0, 0]]


def runs(text):
    out = []
    for word in text.split():
        value, _, count = word.partition('*')
        out += [f32(int(value))] * int(count or 1)
    return out


def motion_rows(lines, width, pad):
    """'m1 m2: a b>x c>y' rows: every motion gets the pairs; pairs padded to width."""
    rows = []
    for line in lines:
        motions, _, rest = line.partition(':')
        pairs = []
        for group in rest.split():
            if '>' in group:
                frame, _, value = group.partition('>')
                pairs.append((int(frame), int(value, 0)))
            else:
                pairs.append((int(group), None))
        # A frame without a value takes the next value given.
        resolved, pending = [], []
        for frame, value in pairs:
            pending.append(frame)
            if value is not None:
                resolved += [(f, value) for f in pending]
                pending = []
        assert not pending, line
        for motion in motions.split():
            row = [int(motion)]
            for frame, value in resolved:
                row += [frame, value]
            while len(row) < width:
                row += pad
            rows.append(row)
    rows.append([-1] + pad * ((width - 1) // len(pad)))
    return rows


def mtn_tbl(lines):
    rows = []
    for line in lines:
        motion, _, rest = line.partition(':')
        row = [int(motion)]
        for triple in rest.split(','):
            kind, span = triple.split()
            first, last = span.split('-')
            row += [int(kind), int(first), int(last)]
        while len(row) < 10:
            row += [-1, 0, 0]
        rows.append(row)
    rows.append([-1, -1, 0, 0, -1, 0, 0, -1, 0, 0])
    return rows


def expected(g):
    e = {}
    e['cap_list_w'] = capsules(g['cap_list_w'])
    e['cap_list_b'] = capsules(g['cap_list_b'])
    e['mirror_w'] = g['mirror_w'] + [255]
    e['mirror_b'] = g['mirror_b'] + [255]
    e['type02_flag'] = [1 if t in g['type02_types'] else 0 for t in range(16)]
    e['no_reaction_flag'] = [1 if t in g['no_reaction_types'] else 0 for t in range(16)]
    kinds = [None] * 16
    for kind, types in g['init_kind'].items():
        for t in types:
            kinds[t] = int(kind)
    e['init_kind'] = kinds
    pairs = [[int(v) for v in p.split('>')] for p in g['stype_personal'].split()]
    e['stype_personal'] = pairs
    personal_of = []
    for stype in range(256):
        match = [p for s, p in pairs if s == stype]
        personal_of.append(match[0] if match else 0)
    e['personal_of_stype'] = personal_of
    e['personal_type'] = []
    for row in g['personal_type']:
        v = [int(x) for x in row.split()]
        e['personal_type'].append([f32(v[0]), f32(v[1])] + v[2:])
    e['hp_tbl'] = [[int(x) for x in row.split()] for row in g['hp_tbl']]
    e['mtn_tbl'] = mtn_tbl(g['mtn_tbl'])
    e['mtn_tbl2'] = motion_rows(g['mtn_tbl2'], 9, [-1, 0])
    e['mtn_tbl3'] = motion_rows(g['mtn_tbl3'], 9, [-1, 0])
    e['walk_mtn'] = g['walk_mtn']
    for name, nodes in g['nodes'].items():
        e['nodes_' + name] = nodes + [255]
    for name, nodes in g['shadow'].items():
        e['shadow_' + name] = nodes + [255]
    e['kaidan_ang'] = g['kaidan_ang']
    blood = [[0] + [f32(0)] * 7 for _ in range(18)]
    for hits, joint, y, z, xr, yr in g['blood_rows']:
        for hit in hits:
            blood[hit] = [hit if joint == 'same' else joint] + [f32(v) for v in (0, y, z, xr, yr, 5.0, 1.5)]
    e['blood_tbl'] = blood
    e['kamikami'] = runs(g['kamikami'])
    e['kamikami2'] = runs(g['kamikami2'])
    e['mogmog'] = runs(g['mogmog'])
    damage_tables(g['damage_tables'], e)
    slots = [None] * 33
    for slot, name in g['data_slots'].items():
        slots[int(slot)] = name
    e['data_slots'] = slots
    return e


def numbers(text):
    return [int(v) for v in text.split()]


def word(value):
    """An integer or a text: hex, a negative, or ~mask (the 32-bit complement)."""
    if isinstance(value, int):
        return value
    if value.startswith('~'):
        return ~int(value[1:], 0) & 0xFFFFFFFF
    return int(value, 0)


def damage_tables(t, e):
    """The damage check's, effects' and deaths' tables packed little-endian
    with struct from their golden rows, as hex."""
    rows = {}
    for weapons, *words in t['wpn_damage']:
        for w in numbers(weapons):
            rows[w] = [word(v) for v in words]
    assert sorted(rows) == list(range(22))
    e['wpn_damage'] = b''.join(struct.pack('<5i', *rows[w]) for w in range(22)).hex()
    comb = [[0] * 6 for _ in range(t['comb_wep_rows'])]
    for weapons, *words in t['comb_wep']:
        for w in numbers(weapons):
            comb[w] = words
    e['comb_wep'] = b''.join(struct.pack('<6i', *r) for r in comb).hex()
    e['comb_joint'] = bytes(8 * t['comb_joint_rows']).hex()
    e['fire_tbl'] = b''.join(struct.pack('<i5f', r[0], *r[1:]) for r in t['fire_tbl']).hex()
    keff = b''
    for motions, *frames in t['keff_tbl']:
        for m in numbers(motions):
            keff += struct.pack('<i4h', m, *(frames + [-1] * (4 - len(frames))))
    e['keff_tbl'] = (keff + struct.pack('<i4h', -1, -1, -1, -1, -1)).hex()
    ignore = ['-1', '~0', '0', -1, 0, 0, '0x10000']

    def group(g, front):
        if g == 'same':
            g = front
        if g == 'ignore':
            g = ignore
        mode, land, lor, motion, start, blend, add = g
        upper = motion + 200 if motion != -1 else -1
        return struct.pack('<iIIiiiiii', word(mode), word(land), word(lor), motion, upper, 0, start << 16, blend,
                           word(add))

    chg = b''
    for motion, first, last, front, back in t['chg_mtn_tbl'] + [[-1, 0, 0, 'ignore', 'ignore']]:
        chg += struct.pack('<3i', motion, first, last) + group(front, None) + group(back, front)
    e['chg_mtn_tbl'] = chg.hex()
    for name in ('pool_a', 'pool_b'):
        floats, ints = t[name]
        e[name] = struct.pack('<11f5i', *floats, *ints).hex()


EXP0_FIELDS = [
    # offset, struct format, expected value (as the probe sets it)
    (0, '<QQ', (0x1000, 0x1001)), (16, '<QQ', (0x2000, 0x2001)), (32, '<Q', (0x3000,)), (40, '<Q', (0x4000,)),
    (48, '<Q', (0x5000,)), (56, '<Q', (0x6000,)), (64, '<Q', (0x7000,)), (72, '<i', (-72,)),
    (76, '<8B', (76, 77, 78, 79, 80, 81, 82, 83)), (84, '<i', (84,)), (88, '<i', (88,)), (92, '<I', (92,)),
    (96, '<I', (0xFFB2B2B2,)), (100, '<I', (100,)), (104, '<I', (104,)), (108, '<i', (108,)),
    (112, '<i', (112,)), (116, '<i', (-116,)), (120, '<f', (120.5,)), (124, '<3f', (124.0, 125.0, 126.0)),
    (136, '<3f', (136.0, 137.0, 138.0)), (148, '<i', (148,)), (152, '<i', (-152,)), (156, '<i', (156,)),
    (160, '<i', (160,)), (164, '<2i', (164, 165)), (172, '<2i', (172, 173)), (180, '<I', (0,)),
    (184, '<3I', (184, 185, 186)), (196, '<i', (196,)), (200, '<3I', (0, 0, 0)),
    (212, '<48B', tuple(range(1, 49))), (260, '<I', (0,)),
]


def main():
    probe = sys.argv[1]
    out = subprocess.run([probe], input='tables\nexp0\n', capture_output=True, text=True, check=True).stdout
    lines = out.split('\n')
    got = json.loads(lines[0])
    want = expected(json.load(open(GOLDEN)))
    bad = []
    for name in sorted(set(got) | set(want)):
        if got.get(name) != want.get(name):
            bad.append(f'{name}: got {got.get(name)}, expected {want.get(name)}')
    record = bytes.fromhex(lines[1])
    if len(record) != 264:
        bad.append(f'EN01_EXP0 is {len(record)} bytes')
    for offset, fmt, value in EXP0_FIELDS:
        have = struct.unpack_from(fmt, record, offset)
        if have != value:
            bad.append(f'EN01_EXP0 at {offset}: got {have}, expected {value}')
    print(f'{len(want)} tables and {len(EXP0_FIELDS)} record fields checked, {len(bad)} differences')
    for b in bad:
        print('  ' + b[:400])
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
