#!/usr/bin/env bash
# Whole-process times and peak memory of orvek-world-assets on the fresh
# sample tree: --catalog plus --effect-catalog against orvek-assets exporting
# the same sample disc; --effect-catalog's peak resident size on a tree that
# holds every room four times (hexadecimal names) against the plain tree's;
# and the single-room export of the largest sample room. Medians of <runs>.
#   bench/world_assets_bench.sh [<runs>] [<work-directory>]
# Not part of CI. Needs the release build (cmake --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
work="${2:-build/release/bench-world-assets}"
bin=build/release/bin
cmake --build --preset release --target orvek-world-assets orvek-assets make-sample-disc >/dev/null

rm -rf "$work"
mkdir -p "$work"
"$bin/make-sample-disc" "$work/disc" "$work/sample-mods" >/dev/null
"$bin/orvek-assets" "$work/disc" "$work/tree" >/dev/null

# One timed run: prints "<seconds> <peak KiB>".
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || {
    cat "$work/stderr.txt" >&2
    exit 1
  }
  cat "$work/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

assets=() catalogues=() single=()
# The largest sample room by file size.
largest=$(ls -S "$work/tree/rooms" | head -1)
largest=${largest%.RDT}
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/out-tree" "$work/cat" "$work/fx"
  assets+=("$(measure "$bin/orvek-assets" "$work/disc" "$work/out-tree" | awk '{ print $1 }')")
  a=$(measure "$bin/orvek-world-assets" --catalog "$work/tree" "$work/cat" | awk '{ print $1 }')
  b=$(measure "$bin/orvek-world-assets" --effect-catalog "$work/tree" "$work/fx" | awk '{ print $1 }')
  catalogues+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print a + b }')")
done
# The single room on its own, after the others' writes have reached the disk
# (the export syncs each file it writes).
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/single"
  mkdir -p "$work/single"
  cp -r "$work/tree/rooms" "$work/single/rooms"
  sync
  single+=("$(measure "$bin/orvek-world-assets" "$work/single" "$largest" | awk '{ print $1 }')")
done
assets_s=$(printf '%s\n' "${assets[@]}" | median)
catalogues_s=$(printf '%s\n' "${catalogues[@]}" | median)
single_s=$(printf '%s\n' "${single[@]}" | median)

# Peak memory: the plain tree's rooms against every room four times.
mkdir -p "$work/quad/rooms"
n=0
for f in "$work/tree/rooms"/*.RDT; do
  for k in 0 1 2 3; do
    cp "$f" "$(printf '%s/quad/rooms/RM_%04X.RDT' "$work" $((n * 4 + k)))"
  done
  n=$((n + 1))
done
rm -rf "$work/fx"
plain_kib=$(measure "$bin/orvek-world-assets" --effect-catalog "$work/tree" "$work/fx" | awk '{ print $2 }')
rm -rf "$work/fx"
quad_kib=$(measure "$bin/orvek-world-assets" --effect-catalog "$work/quad" "$work/fx" | awk '{ print $2 }')

echo "orvek-assets export of the sample disc: ${assets_s} s"
echo "--catalog + --effect-catalog: ${catalogues_s} s ($(awk -v c="$catalogues_s" -v a="$assets_s" 'BEGIN { printf "%.2f", c / a }') x orvek-assets, target <= 2.0)"
echo "--effect-catalog peak: ${plain_kib} KiB plain tree, ${quad_kib} KiB every room four times ($(awk -v q="$quad_kib" -v p="$plain_kib" 'BEGIN { printf "%+.1f%%", 100 * (q - p) / p }'), target within 10%)"
echo "single-room export of $largest: $(awk -v s="$single_s" 'BEGIN { printf "%.0f", 1000 * s }') ms (target <= 50 ms)"
