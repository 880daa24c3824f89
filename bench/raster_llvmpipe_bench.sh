#!/usr/bin/env bash
# The software raster against Mesa's llvmpipe on the same frame: the start
# room's frame of the sample disc (raster-run --room, 640 x 480, no
# supersampling), drawn by raster-run on 1 and 2 render threads and by the
# OpenGL peer (raster-gl-peer: mipmapped trilinear textures, depth, blending,
# fog) under xvfb-run with LP_NUM_THREADS 1 and 2. Prints milliseconds per
# frame, frames per second and the ratios. Needs the release build and the
# packages xvfb and libgl1-mesa-dri.
#   bench/raster_llvmpipe_bench.sh [frames]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bin
frames="${1:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/make-sample-disc" "$work/disc" "$work/mods" >/dev/null
"$bin/orvek-assets" "$work/disc" "$work/tree" >/dev/null
for room in RM_0000.RDX RM_0100.RDX; do
  "$bin/raster-run" --room "$work/tree" "$room" 60 "$work/$room.bmp" --ss 1 --dump "$work/$room.txt" \
    --setups "$work/$room.set" >/dev/null
  declare -A ours peers
  for t in 1 2; do
    ours[$t]=$("$bin/raster-run" "$work/$room.txt" "$work/$room-$t.bmp" --ss 1 --threads "$t" --repeat "$frames" |
      sed -n 's/.* \([0-9.]*\) ms per frame.*/\1/p')
  done
  for t in 1 2; do
    peers[$t]=$(LP_NUM_THREADS=$t xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/raster-gl-peer" "$work/$room.set" "$frames" |
      sed -n 's/.* \([0-9.]*\) ms per frame.*/\1/p')
  done
  echo "$room: raster T1 ${ours[1]} ms, T2 ${ours[2]} ms; llvmpipe 1 thread ${peers[1]} ms, 2 threads ${peers[2]} ms"
  awk -v a="${ours[1]}" -v b="${ours[2]}" -v c="${peers[1]}" -v d="${peers[2]}" 'BEGIN {
    printf "  fps: raster T1 %.1f, T2 %.1f; llvmpipe %.1f, %.1f\n", 1000 / a, 1000 / b, 1000 / c, 1000 / d
    printf "  raster T1 / llvmpipe 1 thread speed: %.2f; T2 / T1: %.2f; raster T2 / llvmpipe 2 threads: %.2f\n", c / a, a / b, d / b
  }'
done
