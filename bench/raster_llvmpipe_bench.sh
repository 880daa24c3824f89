#!/usr/bin/env bash
# The software raster against Mesa's llvmpipe on the same frame: the start
# room's frame of the sample disc (raster-run --room, 640 x 480, no
# supersampling), drawn by raster-run on 1 and 2 render threads and by the
# OpenGL peer (raster-gl-peer: mipmapped trilinear textures, depth, blending,
# fog) under xvfb-run with LP_NUM_THREADS 1 and 2; then the same screen
# sprites by the coverage raster and by llvmpipe, each on one thread. Prints
# milliseconds per frame, frames per second and the ratios.
#
# Shadows: the frame's casters are drawn by the raster as masks and
# composites and by the peer as stencil volumes (front faces +1, back faces
# -1, depth-tested, then a darkening quad), and each side times that work on
# its own within the frame, on one thread: the raster's shadow timer, and the
# peer's shadow passes between two glFinish calls. Besides each room's own
# casters, the frame of RM_0100 is drawn with four character-sized casters of
# its shadow volume on the floor by the player. The medians of three
# runs and the ratio (llvmpipe's time over the raster's: above 1 the raster
# is faster) are printed. Pin it for steady figures, on two processors for
# the 2-thread runs, e.g. chrt -f 50 taskset -c 6,7 bench/raster_llvmpipe_bench.sh.
# Needs the release build and the packages xvfb and libgl1-mesa-dri.
#   bench/raster_llvmpipe_bench.sh [frames]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bin
frames="${1:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/make-sample-disc" "$work/disc" "$work/mods" >/dev/null
"$bin/orvek-assets" "$work/disc" "$work/tree" >/dev/null
wall() { sed -n 's/.* \([0-9.]*\) ms per frame.*/\1/p'; }
cpu() { sed -n 's/.* \([0-9.]*\) ms processor per frame.*/\1/p'; }
peer() { LP_NUM_THREADS=$1 xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/raster-gl-peer" "${@:2}"; }
median() { sort -n | sed -n 2p; }
raster_shadow() { sed -n 's/.*shadow masks and composites per frame: wall \([0-9.]*\) ms.*/\1/p'; }
peer_shadow() { sed -n 's/.*shadow passes per frame: wall \([0-9.]*\) ms.*/\1/p'; }
# The shadow work of a scene (its text and the peer's setups) on one thread,
# three runs a side: "<raster ms> <llvmpipe ms>", the medians.
shadow_times() {
  local ours peers
  ours=$(for run in 1 2 3; do
    "$bin/raster-run" "$1" "$work/shadow.bmp" --ss 1 --threads 1 --repeat "$frames" | raster_shadow
    rm -f "$work/shadow.bmp"
  done | median)
  peers=$(for run in 1 2 3; do peer 1 "$2" "$frames" --time-shadows | peer_shadow; done | median)
  echo "$ours $peers"
}
shadow_line() {
  awk -v what="$1" -v a="$2" -v c="$3" 'BEGIN {
    printf "  %s, one thread: raster masks and composites %.3f ms, llvmpipe stencil volumes %.3f ms", what, a, c
    if (a > 0) printf "; llvmpipe / raster shadow time: %.2f", c / a
    printf "\n"
  }'
}
for room in RM_0000.RDX RM_0100.RDX; do
  "$bin/raster-run" --room "$work/tree" "$room" 60 "$work/$room.bmp" --ss 1 --dump "$work/$room.txt" \
    --setups "$work/$room.set" >/dev/null
  declare -A ours ours_cpu peers peers_cpu
  for t in 1 2; do
    out=$("$bin/raster-run" "$work/$room.txt" "$work/$room-$t.bmp" --ss 1 --threads "$t" --repeat "$frames")
    ours[$t]=$(echo "$out" | wall)
    ours_cpu[$t]=$(echo "$out" | cpu)
    out=$(peer "$t" "$work/$room.set" "$frames")
    peers[$t]=$(echo "$out" | wall)
    peers_cpu[$t]=$(echo "$out" | cpu)
  done
  echo "$room: raster T1 ${ours[1]} ms (processor ${ours_cpu[1]} ms), T2 ${ours[2]} ms;" \
    "llvmpipe 1 thread ${peers[1]} ms (processor ${peers_cpu[1]} ms), 2 threads ${peers[2]} ms"
  awk -v a="${ours[1]}" -v b="${ours[2]}" -v c="${peers[1]}" -v d="${peers[2]}" \
    -v ac="${ours_cpu[1]}" -v cc="${peers_cpu[1]}" 'BEGIN {
    printf "  fps: raster T1 %.1f, T2 %.1f; llvmpipe %.1f, %.1f\n", 1000 / a, 1000 / b, 1000 / c, 1000 / d
    printf "  raster T1 / llvmpipe 1 thread speed: %.2f (processor time: %.2f); T2 / T1: %.2f;", c / a, cc / ac, a / b
    printf " raster T2 / llvmpipe 2 threads: %.2f\n", d / b
  }'
  casters=$(grep -c '^caster ' "$work/$room.txt" || true)
  if [ "$casters" -gt 0 ]; then
    read -r a c < <(shadow_times "$work/$room.txt" "$work/$room.set")
    shadow_line "its shadow casters ($casters)" "$a" "$c"
  fi
done

# RM_0100 with four casters of its shadow volume in a row on the floor by the
# player, each 60 units across (scaled 30, 5, 30), 70 units apart.
awk '/^caster / {
  n = $2; m = $(3 + 3 * n); at = 4 + 3 * n + 3 * m; line = $0
  for (k = 0; k < 4; ++k) {
    $0 = line
    x = $(at + 12); z = $(at + 14)
    $(at) = 30; $(at + 5) = 5; $(at + 10) = 30
    $(at + 12) = x + 70 * (k - 1.5); $(at + 14) = z - 60
    print
  }
  next
} { print }' "$work/RM_0100.RDX.txt" >"$work/floor.txt"
"$bin/raster-run" "$work/floor.txt" "$work/floor.bmp" --ss 1 --setups "$work/floor.set" >/dev/null
read -r a c < <(shadow_times "$work/floor.txt" "$work/floor.set")
shadow_line "RM_0100 with four casters on its floor" "$a" "$c"

# Screen sprites: 8 full-screen pairs of bilinear, alpha-blended triangles of
# a 64 x 64 texture over 640 x 480, by the coverage raster on one thread and
# by llvmpipe on one thread (raster-gl-peer --screen).
sprites=8
{
  echo "size 640 480"
  echo "view 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 1 0.5 0 320 240"
  echo "clear 0xff204060"
  awk 'BEGIN { printf "texture 64 64 0 0"; for (i = 0; i < 4096; i++) printf " 0x%08x", 2147483648 + int((i * 2654435761) % 4294967296 / 256); print "" }'
  for ((n = 0; n < sprites; n++)); do
    echo "coverage 0 0 0 0 0xffffffff 640 0 2 0 0xffffffff 0 480 0 2 0xffffffff 0 0"
    echo "coverage 640 0 2 0 0xffffffff 640 480 2 2 0xffffffff 0 480 0 2 0xffffffff 0 0"
  done
} >"$work/screen.txt"
screen_ours=$("$bin/raster-run" "$work/screen.txt" "$work/screen.bmp" --ss 1 --threads 1 --repeat "$frames" |
  sed -n 's/.* \([0-9.]*\) ms per frame.*/\1/p')
screen_peer=$(LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/raster-gl-peer" --screen "$sprites" "$frames" |
  sed -n 's/.* \([0-9.]*\) ms per frame.*/\1/p')
echo "screen sprites ($sprites full-screen pairs): coverage raster T1 $screen_ours ms; llvmpipe 1 thread $screen_peer ms"
awk -v a="$screen_ours" -v c="$screen_peer" 'BEGIN { printf "  coverage raster T1 / llvmpipe 1 thread speed: %.2f\n", c / a }'
