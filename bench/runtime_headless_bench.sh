#!/usr/bin/env bash
# Headless ticks per second of orvek-runtime on the sample start room
# (--frames 3000, the best of three runs), and callgrind's instructions per
# tick as the stable figure (the difference between a 330-tick and a 30-tick
# run, divided by 300, so that start-up cancels out).
#   bench/runtime_headless_bench.sh [<work-directory>]
# Not part of CI. Needs the release build (cmake --preset release); callgrind
# needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
work="${1:-build/release/bench-runtime}"
bin=build/release/bin
cmake --build --preset release >/dev/null

rm -rf "$work"
mkdir -p "$work"
"$bin/make-sample-disc" "$work/disc" >/dev/null
"$bin/orvek-assets" "$work/disc" "$work/tree" >/dev/null
run() {
  "$bin/orvek-runtime" --data "$work/tree" --user-dir "$work/user" --headless --in-game "$@"
}

best=""
for i in 1 2 3; do
  seconds=$(run --frames 3000 2>/dev/null | sed -n 's/^Rendered 3000 frames, .* visible pixels in \([0-9.e-]*\) seconds\.$/\1/p')
  rate=$(/usr/bin/python3 -c "print(f'{3000 / float(\"$seconds\"):.0f}')")
  echo "run $i: 3000 ticks in $seconds s: $rate ticks/s"
  if [ -z "$best" ] || [ "$rate" -gt "$best" ]; then best=$rate; fi
done
echo "headless: $best ticks/s (target 600)"

if command -v valgrind >/dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$1" \
      "$bin/orvek-runtime" --data "$work/tree" --user-dir "$work/user" --headless --in-game --frames "$1" \
      >/dev/null 2>"$work/callgrind.$1.log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.$1.log"
  }
  short=$(instructions 30)
  long=$(instructions 330)
  echo "callgrind: $(( (long - short) / 300 )) instructions per tick"
else
  echo "callgrind: valgrind is not installed"
fi
