#!/usr/bin/env bash
# Builds the release programs and runs them on an extracted disc; with no
# argument, on a small sample disc that the project builds itself.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages build
cmake --preset release >/dev/null
cmake --build --preset release
bin=build/release/bin

disc="${1:-}"
work="build/release/run"
if [ -z "$disc" ]; then
  disc="$work/sample-disc"
  rm -rf "$disc"
  mkdir -p "$work"
  "$bin/make-sample-disc" "$disc"
  echo "Sample disc written to $disc"
fi

echo "== orvek-native --inspect $disc"
"$bin/orvek-native" --inspect "$disc"
echo "== orvek-native --verify-rooms $disc"
"$bin/orvek-native" --verify-rooms "$disc"
out="$work/exported-rooms"
rm -rf "$out"
echo "== orvek-native --export-rooms $disc $out"
"$bin/orvek-native" --export-rooms "$disc" "$out" | tail -n 1
echo "rooms.csv: $(($(wc -l < "$out/rooms.csv") - 1)) rooms"
