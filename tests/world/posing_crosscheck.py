#!/usr/bin/python3
"""Cross-checks the world-side posing against an independent float32 evaluation.

Random object hierarchies (random trees, evaluation flags, scales and override
maps) are walked by the world probe and recomputed with numpy; an attachment
chain of room objects is composed from child to root; the player's object link
matrix is the object's node matrix moved by the link offset and turned by the
player's angles; the script speeds are the console table. Matrices must agree
to 1e-4.

Usage: posing_crosscheck.py <world-probe>
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from word_probe import Probe

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from world_matrix_reference import (F, close, fbits, ffrom, rotate_x, rotate_y, rotate_z, rotate_zxy, scale,
                                    translate, unit)

RNG = np.random.default_rng(0x18)
FLAG_CHOICES = [0, 1, 2, 4, 0x10, 0x20, 0x21, 0x12, 0x14, 0x07, 0x30, 0x37]
SPEEDS = [32768, 65536, 65536, 32768, 21845, 16384, 13107, 10922, 32768, 16384, 10922, 8192, 6553, 5461, 9362,
          8192, 7281, 6553, 5957, 5461, 4681, 4096, 3640, 3276, 2978, 2730]


failures = []
cases = 0


def check(name, ok, detail):
    global cases
    cases += 1
    if not ok and len(failures) < 20:
        failures.append("%s: %s" % (name, detail))


# --- the hierarchy walk -------------------------------------------------------

def random_tree(n):
    """First-child / next-sibling links of a random tree rooted at 0, plus
    further roots hung as siblings of 0."""
    parent = [-1] + [int(RNG.integers(-1, i)) if RNG.random() < 0.9 else -1 for i in range(1, n)]
    child = [-1] * n
    sibling = [-1] * n
    last_child = {}
    roots = [i for i in range(n) if parent[i] < 0]
    for a, b in zip(roots, roots[1:]):
        sibling[a] = b
    for i in range(1, n):
        p = parent[i]
        if p < 0:
            continue
        if p in last_child:
            sibling[last_child[p]] = i
        else:
            child[p] = i
        last_child[p] = i
    return child, sibling


def walk_reference(objects, overrides, root):
    n = len(objects)
    out = [[F(0)] * 16 for _ in range(n)]
    forced = len(overrides) > 0

    def step(i, parent):
        while True:
            o = objects[i]
            m = list(parent)
            pos, ang = list(o["pos"]), list(o["ang"])
            if i in overrides:
                ov = overrides[i]
                if ov["use_pos"]:
                    pos = list(ov["pos"])
                if ov["use_ang"]:
                    ang = list(ov["ang"])
            flags = o["flags"]
            if forced or not flags & 1:
                translate(m, *pos)
            if forced or not flags & 2:
                if flags & 0x20:
                    rotate_y(m, ang[1])
                    rotate_x(m, ang[0])
                    rotate_z(m, ang[2])
                else:
                    rotate_zxy(m, *ang)
            if not flags & 4:
                scale(m, *o["scale"])
            out[i] = m
            if o["child"] >= 0 and (forced or not flags & 0x10):
                step(o["child"], m)
            if o["sibling"] < 0:
                return
            i = o["sibling"]

    if n:
        step(0, root)
    return out


def object_words(o):
    return ([o["flags"]] + [fbits(v) for v in o["pos"]] + [a & 0xFFFFFFFF for a in o["ang"]] +
            [fbits(v) for v in o["scale"]] + [o["child"], o["sibling"]])


def override_words(overrides):
    words = [len(overrides)]
    for node, ov in sorted(overrides.items()):
        words += [node, int(ov["use_pos"])] + [fbits(v) for v in ov["pos"]]
        words += [int(ov["use_ang"])] + [a & 0xFFFFFFFF for a in ov["ang"]]
    return words


def random_root():
    m = unit()
    translate(m, *[F(RNG.uniform(-100, 100)) for _ in range(3)])
    rotate_zxy(m, *[int(RNG.integers(0, 65536)) for _ in range(3)])
    return m


def queue_walks(probe, count):
    jobs = []
    for _ in range(count):
        n = int(RNG.integers(1, 24))
        child, sibling = random_tree(n)
        objects = [{"flags": int(RNG.choice(FLAG_CHOICES)),
                    "pos": [F(RNG.uniform(-50, 50)) for _ in range(3)],
                    "ang": [int(RNG.integers(0, 65536)) for _ in range(3)],
                    "scale": [F(RNG.uniform(0.5, 2.0)) if RNG.random() < 0.7 else F(1) for _ in range(3)],
                    "child": child[i], "sibling": sibling[i]} for i in range(n)]
        overrides = {}
        if RNG.random() < 0.5:
            for node in RNG.choice(n, size=int(RNG.integers(1, n + 1)), replace=False):
                overrides[int(node)] = {"use_pos": bool(RNG.random() < 0.6),
                                        "pos": [F(RNG.uniform(-20, 20)) for _ in range(3)],
                                        "use_ang": bool(RNG.random() < 0.6),
                                        "ang": [int(RNG.integers(0, 65536)) for _ in range(3)]}
        root = random_root()
        words = [n] + [fbits(v) for v in root]
        for o in objects:
            words += object_words(o)
        words += override_words(overrides)
        jobs.append((probe.add("walk_object_hierarchy", words), walk_reference(objects, overrides, root), n))
    return jobs


# --- attachment chains ----------------------------------------------------------

def node_matrix(parent, node):
    m = list(parent)
    translate(m, *node["pos"])
    rotate_zxy(m, *node["ang"])
    scale(m, *node["scale"])
    return m


def chain_reference(links):
    # From the free root down to link 0.
    m = None
    for i in reversed(range(len(links))):
        link = links[i]
        frame = unit() if m is None else list(m)
        translate(frame, *link["at"])
        rotate_zxy(frame, *link["ang"])
        m = node_matrix(frame, link["node"])
    return m


def queue_chains(probe, lengths):
    jobs = []
    for k in lengths:
        links = [{"at": [F(RNG.uniform(-5, 5)) for _ in range(3)],
                  "ang": [int(RNG.integers(0, 65536)) for _ in range(3)],
                  "node": {"pos": [F(RNG.uniform(-3, 3)) for _ in range(3)],
                           "ang": [int(RNG.integers(0, 65536)) for _ in range(3)],
                           "scale": [F(RNG.uniform(0.95, 1.05)) for _ in range(3)]}} for _ in range(k)]
        words = [k]
        for link in links:
            words += [fbits(v) for v in link["at"]] + [a for a in link["ang"]]
            words += [fbits(v) for v in link["node"]["pos"]] + link["node"]["ang"]
            words += [fbits(v) for v in link["node"]["scale"]]
        jobs.append((probe.add("entity_chain", words), chain_reference(links) if k <= 33 else None, k))
    return jobs


# --- the player's object link --------------------------------------------------

def queue_links(probe, count):
    jobs = []
    for _ in range(count):
        position = [F(RNG.uniform(-100, 100)) for _ in range(3)]
        angles = [int(RNG.integers(0, 65536)) for _ in range(3)]
        offset = [F(RNG.uniform(-10, 10)) for _ in range(3)]
        player = [int(RNG.integers(-70000, 70000)) for _ in range(3)]
        m = unit()
        translate(m, *position)
        rotate_zxy(m, *angles)
        m = node_matrix(m, {"pos": [F(0)] * 3, "ang": [0, 0, 0], "scale": [F(1)] * 3})
        translate(m, *offset)
        rotate_zxy(m, *player)
        words = [fbits(v) for v in position] + angles + [fbits(v) for v in offset] + player
        jobs.append((probe.add("player_link_matrix", words), m, (position, angles, offset, player)))
    return jobs


def main():
    probe = Probe(sys.argv[1])
    walks = queue_walks(probe, 300)
    chains = queue_chains(probe, [1, 2, 5, 17, 32, 33, 34])
    links = queue_links(probe, 100)
    speeds = [(probe.add("speed", [i]), i) for i in range(27)]
    probe.run()

    for handle, want, n in walks:
        got = [ffrom(w) for w in probe.words(handle)]
        flat = [v for m in want for v in m]
        check("walk of %d objects" % n, len(got) == len(flat) and close(got, flat), probe.requests[handle][:200])
    for handle, want, k in chains:
        if want is None:
            check("chain of %d links" % k, probe.line(handle) == "! cyclic entity attachment", probe.line(handle))
            continue
        words = probe.words(handle)
        got = [ffrom(w) for w in words[1:]]
        check("chain of %d links" % k, words[0] == 1 and close(got, want), "%s vs %s" % (got, want))
    for handle, want, inputs in links:
        words = probe.words(handle)
        got = [ffrom(w) for w in words[1:]]
        check("player link", words[0] == 1 and close(got, want), "%s: %s vs %s" % (inputs, got, want))
    for handle, i in speeds:
        if i < 26:
            check("speed %d" % i, probe.words(handle) == [SPEEDS[i]], probe.line(handle))
        else:
            check("speed 26", probe.line(handle) == "! script motion speed outside original table", probe.line(handle))

    if failures:
        print("\n".join(failures))
        print("%d of %d cases failed" % (len(failures), cases))
        return 1
    print("%d cases agree" % cases)
    return 0


if __name__ == "__main__":
    sys.exit(main())
