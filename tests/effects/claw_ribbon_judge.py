# Judges a claw trail's ribbon against a Catmull-Rom curve computed here in
# numpy from the sampled points: argv[1] holds lines "inner x y z",
# "outer x y z", "colour c", "step s" and "part" followed by four
# "v x y z u v colour" lines. Prints "ok <parts>" or what differs.
import sys
import numpy as np

inner, outer, colour, parts, step = [], [], [], [], 0.125
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == 'inner': inner.append([float(x) for x in f[1:]])
    elif f[0] == 'outer': outer.append([float(x) for x in f[1:]])
    elif f[0] == 'colour': colour.append(int(f[1], 0))
    elif f[0] == 'step': step = float(f[1])
    elif f[0] == 'part': parts.append([])
    elif f[0] == 'v': parts[-1].append([float(x) for x in f[1:6]] + [int(f[6], 0)])
inner, outer = np.array(inner, np.float64), np.array(outer, np.float64)
count = len(inner) - 1  # the last row is the free end, a copy of the last sample

def cr(p, i, t):
    m = np.array([[-1, 3, -3, 1], [2, -5, 4, -1], [-1, 0, 1, 0], [0, 2, 0, 0]], np.float64) * 0.5
    return np.array([t ** 3, t ** 2, t, 1]) @ m @ p[i:i + 4]

def mix(a, b, t256):
    out = 0
    for shift in (0, 8, 16, 24):
        ca, cb = (a >> shift) & 0xFF, (b >> shift) & 0xFF
        out |= (int(ca + (cb - ca) * t256 / 256) & 0xFF) << shift  # truncated towards zero
    return out

pairs = [(0.0, cr(inner, 0, 0), cr(outer, 0, 0))]
t, i, expected = 0.0, 0, []
a = pairs[0]
b = a
new_is_b = True
while True:
    t += step
    if t > 1: t -= 1; i += 1
    if i > count - 3 or i + 3 >= 18: break
    fresh = (t, cr(inner, i, t), cr(outer, i, t))
    if new_is_b: b = fresh; a = (t - step, a[1], a[2])
    else: a = fresh; b = (t - step, b[1], b[2])
    new_is_b = not new_is_b
    ca, cb = mix(colour[i], colour[i + 1], int(a[0] * 256)), mix(colour[i], colour[i + 1], int(b[0] * 256))
    expected.append([(a[1], b[0], 0, ca), (a[2], b[0], 1, ca), (b[1], a[0], 0, cb), (b[2], a[0], 1, cb)])

bad = []
if len(expected) != len(parts): bad.append('parts %d, expected %d' % (len(parts), len(expected)))
for k, (got, want) in enumerate(zip(parts, expected)):
    for n, (g, (p, u, v, c)) in enumerate(zip(got, want)):
        if np.abs(np.array(g[:3]) - p).max() > 1e-3 or abs(g[3] - u) > 1e-5 or g[4] != v:
            bad.append('part %d vertex %d %s %s' % (k, n, g, (p, u, v)))
        if abs(((g[5] >> 24) & 0xFF) - ((c >> 24) & 0xFF)) > 1 or (g[5] & 0xFFFFFF) != (c & 0xFFFFFF):
            bad.append('part %d vertex %d colour %08x want %08x' % (k, n, g[5], c))
print('ok %d' % len(parts) if not bad else '\n'.join(bad[:10]))
