#!/usr/bin/python3
"""`autodump 1` in a headless run writes auto.json beside the control file
every tick, through a temporary and a rename: this second process loads it
2,000 times while the run writes it and never reads a broken document.

    autodump_check.py <orvek-runtime> <data-tree> <work-directory>
"""
import json
import os
import subprocess
import sys
import time


def main():
    runtime, tree, work = sys.argv[1:4]
    control = os.path.join(work, "control.txt")
    with open(control, "w") as f:
        f.write("0 autodump 1\n")
    auto = os.path.join(work, "auto.json")
    proc = subprocess.Popen(
        [runtime, "--data", tree, "--user-dir", os.path.join(work, "user"), "--headless", "--in-game",
         "--frames", "100000000", "--control", control],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    loads, ticks = 0, set()
    try:
        deadline = time.monotonic() + 120
        while not os.path.exists(auto):
            assert proc.poll() is None and time.monotonic() < deadline, "no auto.json"
            time.sleep(0.01)
        while loads < 2000:
            assert time.monotonic() < deadline, f"only {loads} loads"
            with open(auto) as f:
                document = json.load(f)  # a broken document raises here
            ticks.add(document["control"]["tick"])
            loads += 1
    finally:
        proc.terminate()
        _, err = proc.communicate(timeout=60)
    assert "Control: " not in err, err
    assert len(ticks) > 10, f"the document changed only {len(ticks)} times"
    print(f"autodump: {loads} loads of {len(ticks)} documents; ok")


if __name__ == "__main__":
    main()
