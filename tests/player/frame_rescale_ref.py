#!/usr/bin/python3
"""Judges the frame rescale against numpy float32.

For old count a, new count b and frame f = frm_no / 65536 toward zero the
rescaled frame is trunc(((100 / a) * f * b) / 100) in single precision, at
least 0 and at most b, times 65536; a count of 0 maps to frame 0.

Usage: frame_rescale_ref.py <frame-rescale-probe>
"""
import subprocess
import sys

import numpy as np

F = np.float32


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    rows = np.array([line.split() for line in out.splitlines()], dtype=np.int64)
    a, b, frm, got = rows.T
    f = np.trunc(frm / 65536.0).astype(np.int64)  # toward zero, as C divides
    with np.errstate(divide="ignore", invalid="ignore"):
        s = ((F(100) / a.astype(F)) * f.astype(F) * b.astype(F)) / F(100)
    s = np.where(a == 0, F(0), s)
    frame = np.trunc(s).astype(np.int64)
    frame = np.clip(frame, 0, b)
    want = frame * 65536
    bad = np.nonzero(want != got)[0]
    for i in bad[:10]:
        print(f"a={a[i]} b={b[i]} frm_no={frm[i]:#x}: probe {got[i]:#x}, numpy {want[i]:#x}")
    if len(bad):
        print(f"{len(bad)} of {len(rows)} rescaled frames differ")
        return 1
    if np.any(got > b * 65536) or np.any(got < 0):
        print("a rescaled frame left the new clip")
        return 1
    print(f"{len(rows)} rescaled frames agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
