#!/usr/bin/env bash
# Times orvek-texture-compress over a generated tree of exported TGA textures
# with 1, 2 and all workers, checks that the trees are byte-identical, and
# compares with ImageMagick's mogrify -compress RLE over a copy of the same tree.
#
# usage: bench/texture_compress_bench.sh [texture-count] [work-dir]
# Needs the release build (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-2400}
work=${2:-$(mktemp -d /tmp/orvek-texture-bench.XXXXXX)}
tool=$PWD/build/release/bin/orvek-texture-compress
all=$(nproc)
[ -x "$tool" ] || { echo "build the release preset first: $tool is missing" >&2; exit 1; }

seconds() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }

if [ ! -d "$work/src" ]; then
  /usr/bin/python3 bench/make_texture_tree.py "$work/src" "$count" 1
fi
echo "tree: $(find "$work/src" -name '*.tga' | wc -l) textures, $(du -sb "$work/src" | cut -f1) bytes, in $work"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
cat $(find "$work/src" -name '*.tga') > /dev/null  # every run reads from the page cache

# Five rounds; in each round the worker counts take turns, so that a burst of
# load elsewhere falls on all of them. Reported: the best time of each count
# and the median over the rounds of the per-round speed-up.
runs=${RUNS:-5}
declare -A best
ratios2=()
ratios_all=()
for run in $(seq "$runs"); do
  declare -A t=()
  for jobs in 1 2 "$all"; do
    rm -rf "$work/out$jobs"
    start=$(seconds)
    "$tool" "$work/src" "$work/out$jobs" "$jobs" > "$work/summary$jobs.txt"
    t[$jobs]=$(elapsed "$start" "$(seconds)")
    if [ -z "${best[$jobs]:-}" ] || [ "$(echo "${t[$jobs]} < ${best[$jobs]}" | bc)" = 1 ]; then best[$jobs]=${t[$jobs]}; fi
  done
  ratios2+=("$(echo "${t[1]} / ${t[2]}" | bc -l)")
  ratios_all+=("$(echo "${t[1]} / ${t[$all]}" | bc -l)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for jobs in 1 2 "$all"; do
  printf 'orvek-texture-compress, %3s workers: best %6.2f s   %s\n' "$jobs" "${best[$jobs]}" "$(cat "$work/summary$jobs.txt")"
done
printf 'speed-up over 1 worker, median of %s rounds: %.2fx with 2 workers, %.2fx with %s workers\n' \
  "$runs" "$(median "${ratios2[@]}")" "$(median "${ratios_all[@]}")" "$all"
diff -r "$work/out1" "$work/out2" > /dev/null && diff -r "$work/out1" "$work/out$all" > /dev/null \
  && echo "trees of 1, 2 and $all workers are byte-identical"

# ImageMagick rewrites files in place: once as one process (its own OpenMP
# threads), once as $all single-threaded processes side by side.
for mode in single parallel; do
  rm -rf "$work/mogrify"
  cp -r "$work/src" "$work/mogrify"
  start=$(seconds)
  if [ "$mode" = single ]; then
    find "$work/mogrify" -name '*.tga' -print0 | xargs -0 mogrify -compress RLE
  else
    find "$work/mogrify" -name '*.tga' -print0 | MAGICK_THREAD_LIMIT=1 xargs -0 -P "$all" -n 40 mogrify -compress RLE
  fi
  t=$(elapsed "$start" "$(seconds)")
  printf 'mogrify -compress RLE (%s): %7.2f s, %s bytes\n' "$mode" "$t" "$(du -sb "$work/mogrify" | cut -f1)"
done
echo "orvek output: $(du -sb "$work/out1" | cut -f1) bytes"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
