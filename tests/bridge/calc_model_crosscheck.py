#!/usr/bin/python3
"""Recomputes gkCalcModel's root and node matrices with numpy in float32.

The probe prints the sample body's node tree and, per case, the work's flag
word, position, angles, link offset and the matrix the root starts from; this
script builds the root (own place: unit, moved, turned Z-X-Y; kept: as it is;
taken from a parent: moved by the offset, rotation reset to unit with flag
0x1000, turned Z-X-Y) and walks the tree (each node: its parent's matrix
moved by the node's position and turned Z-Y-X) in the console library's
operand order, and compares the bits.

Usage: calc_model_crosscheck.py <calc-model-probe>
"""
import pathlib
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
import console_math  # noqa: E402

F = np.float32
OWN_MATRIX = 0x1000


def flt(word):
    return np.array([int(word, 16)], dtype=np.uint32).view(F)[0]


def bits(m):
    return [int(w) for w in np.ascontiguousarray(m, dtype=F).view(np.uint32)]


def unit():
    return np.eye(4, dtype=F).reshape(16)


def rotate_x(m, a):
    return console_math.rotate_pair(m, 1, 2, a, False)


def rotate_y(m, a):
    return console_math.rotate_pair(m, 0, 2, a, True)


def rotate_z(m, a):
    return console_math.rotate_pair(m, 0, 1, a, False)


def rotate_zxy(m, ax, ay, az):
    return rotate_y(rotate_x(rotate_z(m, az), ax), ay)


def rotate_zyx(m, ax, ay, az):
    return rotate_x(rotate_y(rotate_z(m, az), ay), ax)


def unit3(m):
    m = m.copy()
    m[0:12] = unit()[0:12]
    return m


def pose_tree(nodes, root):
    out = [None] * len(nodes)

    def walk(node, parent):
        while node >= 0:
            child, sibling, pos, ang = nodes[node]
            m = rotate_zyx(console_math.translate(parent, *pos), *ang)
            out[node] = m
            walk(child, m)
            node = sibling

    walk(0, root)
    return out


def main():
    out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=False)
    if out.returncode != 0:
        sys.exit(f"probe failed with {out.returncode}: {out.stderr}")
    nodes = []
    failures = []
    cases = 0
    for line in out.stdout.splitlines():
        f = line.split()
        if f[0] == "tree":
            nodes = [None] * int(f[1])
        elif f[0] == "node":
            nodes[int(f[1])] = (int(f[2]), int(f[3]), [flt(w) for w in f[4:7]], [int(a) for a in f[7:10]])
        elif f[0] == "case":
            cases += 1
            name, flg = f[1], int(f[2], 16)
            pos = [flt(w) for w in f[3:6]]
            ang = [int(a) for a in f[6:9]]
            offset = [flt(w) for w in f[9:12]]
            at = 12
            base = None
            if f[at] == "-":
                at += 1
            else:
                base = np.array([flt(w) for w in f[at:at + 16]], dtype=F)
                at += 16
            assert f[at] == "root"
            root_got = [int(w, 16) for w in f[at + 1:at + 17]]
            assert f[at + 17] == "nodes"
            nodes_got = [int(w, 16) for w in f[at + 18:]]

            if name == "own":
                root = rotate_zxy(console_math.translate(unit(), *pos), *ang)
            elif name == "kept":
                root = base
            else:
                root = console_math.translate(base, *offset)
                if flg & OWN_MATRIX:
                    root = unit3(root)
                root = rotate_zxy(root, *ang)
            want_nodes = [w for m in pose_tree(nodes, root) for w in bits(m)]
            if root_got != bits(root):
                failures.append(f"{name}: root {root_got} want {bits(root)}")
            if nodes_got != want_nodes:
                bad = [i // 16 for i in range(len(want_nodes)) if nodes_got[i] != want_nodes[i]]
                failures.append(f"{name}: nodes {sorted(set(bad))} differ")
    if cases != 8:
        failures.append(f"{cases} cases, want 8")
    for text in failures:
        print(text)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
