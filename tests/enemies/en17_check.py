#!/usr/bin/python3
"""Checks family 17 through the enemy probe: the axe trail against a numpy
float32 model (the tip and handle of the arm's joint 1 shifted into six-point
histories and the degree-5 curve through them at t = 0.05 i), the axe head
point, and the foot lock and sounds of every motion step against the
family's tables typed again here from its description."""
import json
import math
import subprocess
import sys

import numpy as np

F = np.float32

# motion: [(leg, first, last), ...]
FOOT = {
    3: [(1, 0, 11), (0, 12, 24), (1, 25, 35), (0, 36, 49)],
    15: [(1, 0, 44), (0, 48, 96), (1, 100, 140), (0, 144, 195)],
    6: [(0, 0, 45)], 1: [(0, 0, 29), (1, 30, 59)], 2: [(0, 0, 59)], 5: [(0, 0, 79)],
    16: [(2, 0, 319)], 11: [(0, 0, 44)], 12: [(1, 0, 21), (0, 22, 70), (0, -1, 0)],
}
CHAINS = {0: [0, 1, 19, 20, 21, 22, 23], 1: [0, 1, 14, 15, 16, 17, 18], 2: [0, 1, 19, 20, 21, 22, 23]}
OFFSETS = {0: [0, -0.8, -2.5], 1: [0, -0.8, -2.5], 2: [0, 0, 0]}
SOUND = {
    15: [(0, 0x12300), (48, 0x12300), (72, 0x12304), (100, 0x12300), (140, 0x12304), (144, 0x12300)],
    1: [(0, 0x12300), (30, 0x12300)], 2: [(32, 0x12303), (35, 0x1002309)],
    16: [(132, 0x12303), (160, 0x1002309)], 11: [(19, 0x12307), (22, 0x12303)], 17: [(25, 0x12303)],
}


def through(m, p):
    m = np.array(m, dtype=F).reshape(4, 4)
    return np.array([p[0], p[1], p[2], 1], dtype=F) @ m


def curve(history):
    out = [history[0]]
    for i in range(1, 20):
        t = F(0.05) * F(i)
        s = F(1) - t
        b = [s ** 5, F(5) * t * s ** 4, F(10) * t * t * s ** 3, F(10) * t ** 3 * s * s, F(5) * t ** 4 * s, t ** 5]
        out.append(sum(F(b[k]) * history[k] for k in range(6)))
    return np.array(out, dtype=F)


def main():
    probe = subprocess.run([sys.argv[1]], input="trail17\nsteps17\n", capture_output=True, text=True, check=True)
    lines = probe.stdout.split("\n")
    ticks = json.loads(lines[0])
    head = json.loads(lines[1])
    steps = json.loads("\n".join(lines[2:]))
    failures = []

    tips = np.zeros((6, 3), dtype=F)
    handles = np.zeros((6, 3), dtype=F)
    for k, tick in enumerate(ticks):
        m = tick["matrix"]
        tips = np.vstack([through(m, [0, 0, -19.5])[:3], tips[:5]])
        handles = np.vstack([np.array(m[12:15], dtype=F), handles[:5]])
        for name, want in (("tip_history", tips), ("handle_history", handles), ("tip_curve", curve(tips)),
                           ("handle_curve", curve(handles))):
            got = np.array(tick[name], dtype=F).reshape(-1, 3)
            if not np.allclose(got, want, atol=1e-4, rtol=0):
                failures.append(f"tick {k} {name}: {np.abs(got - want).max()}")
    want_head = through(ticks[-1]["matrix"], [0, 0, -17.5])[:3]
    if not np.allclose(np.array(head, dtype=F), want_head, atol=1e-4):
        failures.append(f"axe head {head} != {want_head}")

    for step in steps:
        m, f = step["motion"], step["frame"]
        leg = next((w[0] for w in FOOT.get(m, []) if w[1] <= f <= w[2]), None)
        if leg is None:
            if step["chain"] is not None:
                failures.append(f"motion {m} frame {f}: foot lock where none is")
        else:
            if step["chain"] != CHAINS[leg] or not np.allclose(step["offset"], OFFSETS[leg], atol=1e-6):
                failures.append(f"motion {m} frame {f}: chain {step['chain']} offset {step['offset']}, leg {leg}")
            want_dx = -(F(1.2) if m == 15 else F(1.0))
            if not math.isclose(step["dx"], float(want_dx), abs_tol=1e-6):
                failures.append(f"motion {m} frame {f}: dx {step['dx']} != {want_dx}")
        sounds = [s for (frame, s) in SOUND.get(m, []) if frame == f]
        if step["sounds"] != sounds:
            failures.append(f"motion {m} frame {f}: sounds {step['sounds']} != {sounds}")

    for line in failures[:20]:
        print(line)
    print(f"{len(ticks)} ticks, {len(steps)} steps, {len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
