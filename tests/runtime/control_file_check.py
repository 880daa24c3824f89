#!/usr/bin/python3
"""A control file written by a second process while orvek-runtime reads it
headless: a line arrives in two halves and runs only once whole, at its read
tick plus its own; a line without a tick is reported and the next one still
runs. Then a 100 MiB file of bad lines: the run ends within seconds, its peak
memory (/usr/bin/time -f %M) stays within 16 MiB of an empty control file's
run (the sanitizer build's own baseline is larger than the whole budget a
release build has), and it writes a bounded number of messages.

    control_file_check.py <orvek-runtime> <data-tree> <work-directory>
"""
import json
import os
import subprocess
import sys
import time

FRAMES = "100000000"  # the run is ended by this script


def start(runtime, tree, work, control, *args):
    return subprocess.Popen(
        [runtime, "--data", tree, "--user-dir", os.path.join(work, "user"), "--headless", "--in-game",
         "--frames", FRAMES, "--control", control, *args],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def append(path, text):
    with open(path, "a") as f:
        f.write(text)
        f.flush()


def wait_for(path, proc, seconds=60):
    deadline = time.monotonic() + seconds
    while not os.path.exists(path):
        assert proc.poll() is None, f"the run ended early: {proc.stderr.read()}"
        assert time.monotonic() < deadline, f"no {path}"
        time.sleep(0.01)
    # The dump is complete once it parses.
    while True:
        try:
            with open(path) as f:
                return json.load(f)
        except ValueError:
            assert time.monotonic() < deadline, f"{path} never whole"
            time.sleep(0.01)


def growing_file(runtime, tree, work):
    control = os.path.join(work, "grow", "control.txt")
    os.makedirs(os.path.dirname(control))
    open(control, "w").close()
    proc = start(runtime, tree, work, control)
    try:
        append(control, "0 dump first\n")
        first = wait_for(os.path.join(work, "grow", "first.json"), proc)["control"]["tick"]
        append(control, "100 du")
        time.sleep(0.5)  # many ticks pass with the half line in the file
        append(control, "mp second\nx no tick\n0 dump third\n")
        second = wait_for(os.path.join(work, "grow", "second.json"), proc)["control"]["tick"]
        third = wait_for(os.path.join(work, "grow", "third.json"), proc)["control"]["tick"]
    finally:
        proc.terminate()
        _, err = proc.communicate(timeout=60)
    assert second >= first + 100, (first, second)
    assert third < second, "the line after the bad one ran at its own read tick"
    assert "Control: invalid line: x no tick\n" in err, err
    assert "unknown replay action: du" not in err, "the half line waited for its end"
    return first, second, third


def peak_run(runtime, tree, work, control):
    """(peak KiB, seconds, stderr) of a 300-tick run on the control file."""
    stats = os.path.join(work, "time.txt")
    started = time.monotonic()
    done = subprocess.run(
        ["/usr/bin/time", "-f", "%M", "-o", stats, runtime, "--data", tree, "--user-dir", os.path.join(work, "user"),
         "--headless", "--in-game", "--frames", "300", "--control", control],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
    seconds = time.monotonic() - started
    assert done.returncode == 0, done.stderr[-2000:]
    with open(stats) as f:
        return int(f.read().split()[-1]), seconds, done.stderr


def bad_lines(runtime, tree, work):
    empty = os.path.join(work, "empty.txt")
    open(empty, "w").close()
    base_kib, _, _ = peak_run(runtime, tree, work, empty)
    bad = os.path.join(work, "bad.txt")
    with open(bad, "wb") as f:
        line = b"0\n" * (1 << 20)
        for _ in range(50):
            f.write(line)
    assert os.path.getsize(bad) == 100 << 20
    kib, seconds, err = peak_run(runtime, tree, work, bad)
    messages = err.count("Control: ")
    assert kib - base_kib < 16 << 10, (kib, base_kib)
    assert seconds < 60, seconds
    assert messages <= 1000, messages
    assert "Control: too many failing lines; the rest of the control file is not read\n" in err
    return kib, kib - base_kib, seconds, messages


def main():
    runtime, tree, work = sys.argv[1:4]
    first, second, third = growing_file(runtime, tree, work)
    peak, growth, seconds, messages = bad_lines(runtime, tree, work)
    print(f"control file: ticks {first} {second} {third}; 100 MiB of bad lines: peak {peak} KiB (+{growth} KiB), "
          f"{seconds:.1f} s, {messages} messages; ok")


if __name__ == "__main__":
    main()
