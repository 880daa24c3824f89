#!/usr/bin/python3
"""Decodes registered enemy works and a saved state record, as the enemy probe
dumps them, with struct from the records' offset tables, and checks every
field registration and saving write (and that every other byte is zero)."""
import struct
import subprocess
import sys

# (offset, struct format, name) of the fields registration writes.
WORK_FIELDS = [
    (0, '<I', 'flg'), (4, '<I', 'flg2'), (8, '<I', 'stflg'), (12, '<I', 'mdflg'),
    (16, '<H', 'id'), (18, '<H', 'type'), (20, '<B', 'stype'), (22, '<b', 'flr_no'), (23, '<B', 'set_flr'),
    (44, '<f', 'px'), (48, '<f', 'py'), (52, '<f', 'pz'), (56, '<i', 'ax'), (60, '<i', 'ay'), (64, '<i', 'az'),
    (156, '<6f', 'scl'), (224, '<8B', 'lgt'), (288, '<i', 'mtn_add'), (700, '<i', 'slot'),
    (808, '<Q', 'handle'), (816, '<i', 'set_index'), (820, '<i', 'spare'), (824, '<Q', 'svc'),
]
WORK_BYTES = 832

STATE_FORMAT = '<3f3iBBHiiB3xii4I4B'
STATE_NAMES = ['px', 'py', 'pz', 'ax', 'ay', 'az', 'flr_no', 'zero_25', 'type', 'hp', 'mtn_no', 'mtn_grp',
               'frm_no', 'mtn_add', 'flg', 'flg2', 'stflg', 'mdflg', 'mode0', 'mode1', 'mode2', 'mode3']

IDS = [1, 41, 53, 91, 95]


def expected_work(i, svc):
    ident = IDS[i]
    flg = 0x11 + 2 * i
    mdflg = 0
    lgt = [1, 255, 0, 0, 0, 0, 0, 0]
    if ident > 40:
        flg |= 0x8000
        mdflg = 0x20
        if ident <= 48:
            lgt[2:] = [5, 8, 12, 15, 19, 255]
        if 91 <= ident <= 98:
            lgt[2:] = [5, 17, 21, 24, 28, 255]
        if ident > 90:
            mdflg |= 0x100
    # Floor heights: entry 2 = 0, 3 = 2.5, 4 = 6, the rest 0; y = 3 reaches
    # entry 3, so the floor is 3 - 2 = 1.
    floor = 1
    return {
        'flg': flg, 'flg2': 0, 'stflg': 0, 'mdflg': mdflg, 'id': ident, 'type': 100 + i, 'stype': 200 + i,
        'flr_no': floor, 'set_flr': 0 if floor == i else i,
        'px': struct.unpack('<f', struct.pack('<f', 1.25 * i))[0], 'py': 3.0, 'pz': -7.5,
        'ax': 0, 'ay': -4096 * i, 'az': 0, 'scl': (1.0,) * 6, 'lgt': tuple(lgt), 'mtn_add': 0x10000, 'slot': i,
        'handle': 0x1122334455667788 + i, 'set_index': 40 + i, 'spare': 0, 'svc': svc,
    }


def main():
    probe = sys.argv[1]
    out = subprocess.run([probe], input='layout\n', capture_output=True, text=True, check=True).stdout
    lines = out.split('\n')
    works = [bytes.fromhex(l.split()[1]) for l in lines if l.startswith('work ')]
    svc = int([l for l in lines if l.startswith('svc ')][0].split()[1])
    state = bytes.fromhex([l for l in lines if l.startswith('state ')][0].split()[1])
    failures = []
    assert len(works) == 5
    for i, raw in enumerate(works):
        assert len(raw) == WORK_BYTES, len(raw)
        want = expected_work(i, svc)
        covered = bytearray(WORK_BYTES)
        for offset, fmt, name in WORK_FIELDS:
            size = struct.calcsize(fmt)
            value = struct.unpack_from(fmt, raw, offset)
            value = value[0] if len(value) == 1 else value
            if value != want[name]:
                failures.append(f'work {IDS[i]}: {name} at {offset} is {value}, expected {want[name]}')
            covered[offset:offset + size] = b'\x01' * size
        for offset in range(WORK_BYTES):
            if not covered[offset] and raw[offset] != 0:
                failures.append(f'work {IDS[i]}: byte {offset} is {raw[offset]:#x}, expected 0')
                break

    assert len(state) == struct.calcsize(STATE_FORMAT) == 68
    got = dict(zip(STATE_NAMES, struct.unpack(STATE_FORMAT, state)))
    want = {'px': 3.75, 'py': 3.0, 'pz': -7.5, 'ax': 5, 'ay': -12288, 'az': -6, 'flr_no': 0xFE, 'zero_25': 0,
            'type': 103, 'hp': -12, 'mtn_no': 17, 'mtn_grp': 3, 'frm_no': 0x48000, 'mtn_add': 0x8000,
            'flg': 0x8017, 'flg2': 0xF0F0, 'stflg': 0x1000000, 'mdflg': 0x120,
            'mode0': 1, 'mode1': 2, 'mode2': 3, 'mode3': 4}
    for name, value in want.items():
        if got[name] != value:
            failures.append(f'state: {name} is {got[name]}, expected {value}')
    if state[37:40] != b'\0\0\0':
        failures.append('state: bytes 37 to 39 are not zero')

    for f in failures:
        print(f)
    print(f'layout check: 5 works, 1 state record, {len(failures)} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
