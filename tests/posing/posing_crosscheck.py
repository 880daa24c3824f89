#!/usr/bin/python3
"""Cross-checks the posing operations against an independent float32 evaluation.

Generates random inputs, has the posing probe evaluate them and recomputes every
result with numpy in single precision, in the operand order the console game
uses: the clip sampler (frame wrap, linear keys, angles the shorter way), the
ten-step skin blend of every weight class (the bone matrix with its own rotation
taken back, the class weight table and the normal weight (c + 1) * 0.1), the
morph factor (weight * 0.001), a weapon hand's attachment (point and direction
transform, normal normalised) and the index rebasing of an appended actor.
Float results must match bit for bit.

Usage: posing_crosscheck.py <posing-probe>
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from word_probe import Probe

F = np.float32
U32 = np.uint32
RNG = np.random.default_rng(0x905E)
WEIGHTS = np.array([0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0], dtype=F)


def fbits(x):
    return int(np.array([x], dtype=F).view(U32)[0])


def ffrom(w):
    return np.array([w], dtype=U32).view(F)[0]


failures = []
cases = 0


def check(name, got, want, inputs):
    global cases
    cases += 1
    if got != want and len(failures) < 20:
        failures.append("%s: input %s\n  got  %s\n  want %s" % (
            name, inputs, " ".join("%08x" % w for w in got), " ".join("%08x" % w for w in want)))


def random_float(scale=100.0):
    if RNG.random() < 0.1:
        return F(RNG.integers(-4, 5))
    return F(RNG.uniform(-scale, scale))


# --- sampler ------------------------------------------------------------------

def sample_reference(frames, interpolate, frame, positions, angles):
    length = frames * 65536
    t = frame % length  # Python's modulo is already non-negative here
    c = t >> 16
    g = (c + 1) % frames
    d = F(t & 0xFFFF) / F(65536) if interpolate else F(0)
    out = []
    for k in range(3):
        a, b = positions[c][k], positions[g][k]
        out.append(fbits(a + (b - a) * d))
    for k in range(3):
        w = angles[c][k]
        delta = (angles[g][k] - w) & 0xFFFF
        if delta >= 0x8000:
            delta -= 0x10000
        step = int(np.trunc(np.float64(F(delta) * d)))
        out.append((w + step) & 0xFFFF)
    return out


def queue_samples(probe, n):
    jobs = []
    for _ in range(n):
        frames = int(RNG.integers(1, 12))
        interpolate = bool(RNG.random() < 0.8)
        frame = int(RNG.integers(-40 * 65536, 40 * 65536))
        if RNG.random() < 0.1:
            frame = int(RNG.choice([0, -1, -65536, frames * 65536, frames * 65536 - 1, -(2 ** 40)]))
        positions = [[random_float() for _ in range(3)] for _ in range(frames)]
        angles = [[int(RNG.integers(0, 65536)) for _ in range(3)] for _ in range(frames)]
        words = [frames, int(interpolate), frame & 0xFFFFFFFF, (frame >> 32) & 0xFFFFFFFF]
        for p, a in zip(positions, angles):
            words += [fbits(v) for v in p] + a
        jobs.append((probe.add("sample", words), sample_reference(frames, interpolate, frame, positions, angles),
                     (frames, interpolate, frame)))
    # The documented step: 65000 -> 500 at one half moves forward through 0.
    words = [2, 1, 0x8000, 0] + [0, 0, 0, 65000, 0, 0] + [0, 0, 0, 500, 0, 0]
    expected = sample_reference(2, True, 0x8000, [[F(0)] * 3, [F(0)] * 3], [[65000, 0, 0], [500, 0, 0]])
    assert expected[3] == 65518, expected
    jobs.append((probe.add("sample", words), expected, "65000 -> 500"))
    return jobs


# --- matrices -------------------------------------------------------------------

def calc_point(m, p):
    x, y, z = p
    return [((x * m[0] + y * m[4]) + z * m[8]) + m[12],
            ((x * m[1] + y * m[5]) + z * m[9]) + m[13],
            ((x * m[2] + y * m[6]) + z * m[10]) + m[14]]


def transform_vector(m, p):
    x, y, z = p
    return [((x * m[0] + y * m[4]) + z * m[8]) + m[12] * F(0),
            ((x * m[1] + y * m[5]) + z * m[9]) + m[13] * F(0),
            ((x * m[2] + y * m[6]) + z * m[10]) + m[14] * F(0)]


def rotate_pair(m, ra, rb, s, c):
    m = list(m)
    for k in range(3):
        a, b = m[4 * ra + k], m[4 * rb + k]
        m[4 * ra + k] = b * s + a * c
        m[4 * rb + k] = b * c - a * s
    return m


def random_matrix():
    m = [random_float(1.5) for _ in range(16)]
    m[12], m[13], m[14] = random_float(), random_float(), random_float()
    return m


# --- skin -----------------------------------------------------------------------

def skin_reference(m, angles, p, n, weight_class, sincos):
    z = list(m)
    for axis, angle in zip("xyz", angles):
        s, c = sincos[(-angle) & 0xFFFFFFFF]
        if axis == "x":
            z = rotate_pair(z, 1, 2, s, c)
        elif axis == "y":
            z = rotate_pair(z, 0, 2, -s, c)
        else:
            z = rotate_pair(z, 0, 1, s, c)
    full_p, full_n = calc_point(m, p), transform_vector(m, n)
    if weight_class == 9:
        pos, nrm = full_p, full_n
    else:
        part_p, part_n = calc_point(z, p), transform_vector(z, n)
        w = WEIGHTS[weight_class]
        nw = F(weight_class + 1) * F(0.1)
        pos = [part_p[k] + (full_p[k] - part_p[k]) * w for k in range(3)]
        nrm = [part_n[k] + (full_n[k] - part_n[k]) * nw for k in range(3)]
    return [fbits(v) for v in z] + [fbits(v) for v in pos] + [fbits(v) for v in nrm]


def queue_skins(probe, n):
    raw = []
    for i in range(n):
        m = random_matrix()
        angles = [int(RNG.integers(-2 ** 31, 2 ** 31)) for _ in range(3)]
        if RNG.random() < 0.1:
            angles[int(RNG.integers(0, 3))] = -2 ** 31
        p = [random_float() for _ in range(3)]
        nrm = [random_float(1.0) for _ in range(3)]
        raw.append((m, angles, p, nrm, i % 10))
    sincos_jobs = {}
    for _, angles, _, _, _ in raw:
        for a in angles:
            key = (-a) & 0xFFFFFFFF
            if key not in sincos_jobs:
                sincos_jobs[key] = probe.add("sincos", [key])
    jobs = []
    for m, angles, p, nrm, c in raw:
        words = [fbits(v) for v in m] + angles + [fbits(v) for v in p] + [fbits(v) for v in nrm] + [c]
        jobs.append((probe.add("skin", words), (m, angles, p, nrm, c)))
    return jobs, sincos_jobs


# --- morph, attachment, rebasing ---------------------------------------------------

def queue_morphs(probe, n):
    jobs = []
    for i in range(n):
        weight = F(RNG.choice([0, 1000, 500, 1, 999])) if i < 10 else F(RNG.uniform(-200, 1200))
        a = [random_float() for _ in range(6)]
        b = [random_float() if RNG.random() < 0.8 else a[k] for k in range(6)]
        t = weight * F(0.001)
        want = [fbits(a[k] if a[k] == b[k] else a[k] + (b[k] - a[k]) * t) for k in range(6)]
        words = [fbits(weight)] + [fbits(v) for v in a] + [fbits(v) for v in b]
        jobs.append((probe.add("morph", words), want, (float(weight), a, b)))
    return jobs


def normalize(v):
    length = np.sqrt(np.abs((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]))
    if length > F(0):
        return [v[0] / length, v[1] / length, v[2] / length]
    return v


def queue_attachments(probe, n):
    jobs = []
    for i in range(n):
        m = random_matrix()
        corners = [([random_float() for _ in range(3)], [random_float(1.0) for _ in range(3)]) for _ in range(3)]
        if i == 0:
            corners[0] = (corners[0][0], [F(0), F(0), F(0)])  # a zero normal stays zero
        want = []
        words = [fbits(v) for v in m]
        for p, nrm in corners:
            words += [fbits(v) for v in p] + [fbits(v) for v in nrm]
            want += [fbits(v) for v in calc_point(m, p)] + [fbits(v) for v in normalize(transform_vector(m, nrm))]
        jobs.append((probe.add("attach", words), want, i))
    return jobs


def queue_rebases(probe, n):
    jobs = []
    for i in range(n):
        frame_triangles = int(RNG.integers(0, 50))
        textures = int(RNG.integers(1, 40))
        actor_triangles = int(RNG.integers(0, 12))
        tris = [(int(RNG.random() < 0.7), int(RNG.integers(0, 8))) for _ in range(actor_triangles)]
        base = int(RNG.integers(0, textures))
        textures = max(textures, base + 8)  # every textured index fits
        runs = sorted(int(RNG.integers(0, actor_triangles + 1)) for _ in range(int(RNG.integers(0, 4))))
        words = [frame_triangles, textures, base, len(runs)] + runs + [actor_triangles]
        for t in tris:
            words += list(t)
        want = [r + frame_triangles for r in runs] + [(tex + base) & 0xFFFF for _, tex in tris]
        jobs.append((probe.add("rebase", words), want, i))
    return jobs


def main():
    probe = Probe(sys.argv[1])
    samples = queue_samples(probe, 1500)
    skins, sincos = queue_skins(probe, 1500)
    morphs = queue_morphs(probe, 400)
    attachments = queue_attachments(probe, 400)
    rebases = queue_rebases(probe, 300)
    probe.run()

    for handle, want, inputs in samples:
        check("sample", probe.words(handle), want, inputs)
    table = {}
    for angle, handle in sincos.items():
        s, c = probe.words(handle)
        table[angle] = (ffrom(s), ffrom(c))
    for handle, (m, angles, p, nrm, c) in skins:
        check("skin class %d" % c, probe.words(handle), skin_reference(m, angles, p, nrm, c, table),
              (angles, c))
    for handle, want, inputs in morphs:
        check("morph", probe.words(handle), want, inputs)
    for handle, want, inputs in attachments:
        check("attach", probe.words(handle), want, inputs)
    for handle, want, inputs in rebases:
        check("rebase", probe.words(handle), want, inputs)

    for f in failures:
        print(f)
    print("%d posing cases checked, %d mismatches shown" % (cases, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
