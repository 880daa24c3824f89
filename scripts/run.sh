#!/usr/bin/env bash
# Builds the release programs and runs the data pipeline on an extracted disc:
# inspect the disc and its rooms, export a new native data tree, verify its
# rooms, bake a mods directory into it and RLE-compress a copy of its
# textures; then starts the game on the tree: in a window when $DISPLAY is
# set (on the title), else a headless run through the title menu into the game
# with screenshots of both and a state dump.
# With no argument it runs on a small sample disc and sample mods that the
# project builds itself.
#   scripts/run.sh [<extracted-disc> [<mods-directory>]]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages build
cmake --preset release >/dev/null
cmake --build --preset release
bin=build/release/bin

disc="${1:-}"
mods="${2:-}"
work="build/release/run"
mkdir -p "$work"
if [ -z "$disc" ]; then
  disc="$work/sample-disc"
  mods="$work/sample-mods"
  rm -rf "$disc" "$mods"
  "$bin/make-sample-disc" "$disc" "$mods"
  echo "Sample disc written to $disc, sample mods to $mods"
fi
[ -n "$mods" ] || mods="$work/no-mods"
rooms_out="$work/exported-rooms"
tree="$work/tree"
textures_rle="$work/textures-rle"
rm -rf "$rooms_out" "$tree" "$textures_rle"

step() {
  echo "== $(basename "$1") ${*:2}"
  "$@"
}
# The same, printing only the last line of the step's output (the summary).
step_summary() {
  echo "== $(basename "$1") ${*:2}"
  "$@" | tail -n 1
}
step "$bin/orvek-native" --inspect "$disc"
step_summary "$bin/orvek-native" --verify-rooms "$disc"
step_summary "$bin/orvek-native" --export-rooms "$disc" "$rooms_out"
echo "rooms.csv: $(($(wc -l < "$rooms_out/rooms.csv") - 1)) rooms"
step "$bin/orvek-assets" "$disc" "$tree"
step_summary "$bin/orvek-native" --verify-rooms "$tree"
step "$bin/orvek-mod-bake" "$tree" "$mods"
step "$bin/orvek-texture-compress" "$tree/textures" "$textures_rle"

# The game on the exported tree; settings files go to a user directory under build/.
user="$work/user"
mkdir -p "$user"
if [ -n "${DISPLAY:-}" ]; then
  echo "== orvek-runtime (window, on the title; close it or press the quit key to end)"
  "$bin/orvek-runtime" --data "$tree" --user-dir "$user" --windowed
else
  # The title's menu, then a new game started from it: OK at the press-start
  # row, OK on NEW GAME, 138 ticks of the leaving fade, and the start room.
  rm -f "$work/title.bmp" "$work/runtime.bmp" "$work/runtime.json"
  printf '40 confirm\n80 confirm\n' > "$work/title.txt"
  step "$bin/orvek-runtime" --data "$tree" --user-dir "$user" --headless --frames 75 \
    --replay "$work/title.txt" --screenshot "$work/title.bmp"
  step "$bin/orvek-runtime" --data "$tree" --user-dir "$user" --headless --frames 400 \
    --replay "$work/title.txt" --screenshot "$work/runtime.bmp" --state "$work/runtime.json"
  echo "Title $work/title.bmp, screenshot $work/runtime.bmp, state $work/runtime.json"
fi
