#!/usr/bin/env bash
# The window's pacing under Xvfb: orvek-runtime runs in the sample start room
# for 10 s and is then ended with SIGTERM; its statistics give the tick
# accuracy (simulation ticks against 30 per second of wall time) and the CPU
# it used (target below 5 % of one core: the loop must sleep).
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
  sleep "$4"
  kill -TERM "$pid"
  wait "$pid"
' _ "$bin/orvek-runtime" "$work/tree" "$work" "$seconds"

line=$(grep '^Presentation: [0-9]* presents' "$work/out.txt")
echo "$line"
/usr/bin/python3 - "$line" <<'PY'
import re, sys
m = re.search(r"(\d+) simulation ticks, (\d+) loop passes, ([0-9.e-]+) s cpu over ([0-9.e-]+) s \(([0-9.e-]+) % of one core\)",
              sys.argv[1])
ticks, passes, cpu, wall, share = int(m[1]), int(m[2]), float(m[3]), float(m[4]), float(m[5])
print(f"tick accuracy: {ticks} ticks in {wall:.3f} s = {ticks / wall:.3f} ticks/s ({(ticks / wall / 30 - 1) * 100:+.2f} % of 30)")
print(f"idle CPU: {share:.2f} % of one core ({passes} loop passes), target below 5 %")
PY
