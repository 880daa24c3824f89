#!/usr/bin/env bash
# The window's pacing under Xvfb: orvek-runtime runs in the sample start room
# for 10 s and is then ended with SIGTERM; its statistics give the tick
# accuracy (simulation ticks against 30 per second of wall time) and the CPU
# it used (target below 5 % of one core: the loop must sleep). Xvfb has no
# GPU: SDL's renderer then draws through Mesa's software GL, whose worker
# threads ("llvmpipe-N") scale every presented frame on the CPU; the CPU of
# each thread is read 2 s into the run (start-up is over) and again just
# before the signal, so the loop's own thread is told apart from the
# software GL's.
#   bench/runtime_pacing_bench.sh [<seconds>] [<work-directory>]
# Not part of CI. Needs the release build and xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
work="${2:-build/release/bench-pacing}"
bin=build/release/bin
cmake --build --preset release >/dev/null

rm -rf "$work"
mkdir -p "$work"
"$bin/make-sample-disc" "$work/disc" >/dev/null
"$bin/orvek-assets" "$work/disc" "$work/tree" >/dev/null

SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  "$1" --data "$2" --user-dir "$3/user" --in-game --windowed >"$3/out.txt" 2>"$3/err.txt" &
  pid=$!
  threads() {
    for task in /proc/"$pid"/task/*; do
      echo "$(cat "$task/comm")|$(cut -d")" -f2- "$task/stat" | awk "{print \$12 + \$13}")|$(date +%s.%N)"
    done
  }
  sleep 2
  threads >"$3/threads-start.txt"
  sleep "$(($4 - 2))"
  threads >"$3/threads.txt"
  kill -TERM "$pid"
  wait "$pid"
' _ "$bin/orvek-runtime" "$work/tree" "$work" "$seconds"

line=$(grep '^Presentation: [0-9]* presents' "$work/out.txt")
echo "$line"
/usr/bin/python3 - "$line" "$work/threads-start.txt" "$work/threads.txt" "$(getconf CLK_TCK)" <<'PY'
import re, sys
m = re.search(r"(\d+) simulation ticks, (\d+) loop passes, ([0-9.e-]+) s cpu over ([0-9.e-]+) s \(([0-9.e-]+) % of one core\)",
              sys.argv[1])
ticks, passes, cpu, wall, share = int(m[1]), int(m[2]), float(m[3]), float(m[4]), float(m[5])
print(f"tick accuracy: {ticks} ticks in {wall:.3f} s = {ticks / wall:.3f} ticks/s ({(ticks / wall / 30 - 1) * 100:+.2f} % of 30)")
print(f"idle CPU: {share:.2f} % of one core ({passes} loop passes), target below 5 %")
def threads(path):
    rows = [line.rstrip("\n").split("|") for line in open(path)]
    return [(name, int(ticks) / int(sys.argv[4])) for name, ticks, _ in rows], float(rows[0][2])
(start, t0), (end, t1) = threads(sys.argv[2]), threads(sys.argv[3])
span = t1 - t0
main, gl, other = end[0][1] - start[0][1], 0.0, 0.0
for name, seconds in end[1:]:
    before = dict(start).get(name, 0.0) if name.startswith("llvmpipe") else 0.0
    if name.startswith("llvmpipe"):
        gl += seconds - before
    else:
        other += seconds
print(f"per thread over the last {span:.1f} s (start-up excluded):")
print(f"  main thread (loop, raster, SDL calls): {main:.2f} s = {main / span * 100:.2f} % of one core")
print(f"  software GL threads (llvmpipe): {gl:.2f} s = {gl / span * 100:.2f} %; other threads {other:.2f} s in all")
PY
