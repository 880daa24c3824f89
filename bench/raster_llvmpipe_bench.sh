#!/usr/bin/env bash
# The software raster against Mesa's llvmpipe on the same frame: the start
# room's frame of the sample disc (raster-run --room, 640 x 480, no
# supersampling), drawn by raster-run on 1 and 2 render threads and by the
# OpenGL peer (raster-gl-peer: mipmapped trilinear textures, depth, blending,
# fog) under xvfb-run with LP_NUM_THREADS 1 and 2; then the same screen
# sprites by the coverage raster and by llvmpipe, each on one thread. Prints
# milliseconds per frame, frames per second and the ratios. The frame's
# shadow casters are drawn by the raster's masks and by the peer as stencil
# volumes; both are timed again without them, and the ratio of the shadows'
# costs (in processor time, steadier than the wall clock on a loaded
# machine) is printed. Needs the release build and the packages xvfb and
# libgl1-mesa-dri.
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
  # The same frame without its shadow casters, on one thread.
  grep -v '^caster ' "$work/$room.txt" >"$work/$room-plain.txt"
  plain_cpu=$("$bin/raster-run" "$work/$room-plain.txt" "$work/$room-plain.bmp" --ss 1 --threads 1 --repeat "$frames" | cpu)
  peer_plain_cpu=$(peer 1 "$work/$room.set" "$frames" --no-shadows | cpu)
  casters=$(grep -c '^caster ' "$work/$room.txt" || true)
  echo "$room: raster T1 ${ours[1]} ms (processor ${ours_cpu[1]} ms), T2 ${ours[2]} ms;" \
    "llvmpipe 1 thread ${peers[1]} ms (processor ${peers_cpu[1]} ms), 2 threads ${peers[2]} ms"
  awk -v a="${ours[1]}" -v b="${ours[2]}" -v c="${peers[1]}" -v d="${peers[2]}" \
    -v ac="${ours_cpu[1]}" -v cc="${peers_cpu[1]}" 'BEGIN {
    printf "  fps: raster T1 %.1f, T2 %.1f; llvmpipe %.1f, %.1f\n", 1000 / a, 1000 / b, 1000 / c, 1000 / d
    printf "  raster T1 / llvmpipe 1 thread speed: %.2f (processor time: %.2f); T2 / T1: %.2f;", c / a, cc / ac, a / b
    printf " raster T2 / llvmpipe 2 threads: %.2f\n", d / b
  }'
  awk -v a="${ours_cpu[1]}" -v p="$plain_cpu" -v c="${peers_cpu[1]}" -v q="$peer_plain_cpu" -v n="$casters" 'BEGIN {
    printf "  %d shadow casters, processor time on one thread: raster masks %.3f ms, llvmpipe stencil volumes %.3f ms",
      n, a - p, c - q
    if (a - p > 0) printf "; llvmpipe / raster shadow cost: %.2f", (c - q) / (a - p)
    printf "\n"
  }'
done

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
