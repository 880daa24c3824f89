#!/usr/bin/env bash
# Throughput and peak memory of orvek-assets and orvek-mod-bake on the sample
# disc scaled up with bulk archives and plain files (default 512 MiB of disc
# data), compared in the same run with `cp -r` of the same disc.
#   bench/data_tools_bench.sh [<disc-MiB>] [<work-directory>]
# Not part of CI. Needs the release build (cmake --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib="${1:-512}"
work="${2:-build/release/bench-data-tools}"
bin=build/release/bin
py=/usr/bin/python3
cmake --build --preset release >/dev/null

rm -rf "$work"
mkdir -p "$work"
disc="$work/disc"
mods="$work/mods"
"$bin/make-sample-disc" "$disc" "$work/sample-mods" >/dev/null

# Half of the bulk goes into AFS archives of 1 MiB members (split by the
# exporter), half into plain files in subdirectories (copied).
"$py" - "$disc" "$size_mib" <<'PY'
import os, struct, sys
disc, size_mib = sys.argv[1], int(sys.argv[2])
mib = 1 << 20
block = os.urandom(mib)
afs_mib = size_mib // 2
members_per_archive = 32
archive = 0
left = afs_mib
while left > 0:
    n = min(members_per_archive, left)
    table = 8 + 8 * n
    first = (table + 2047) // 2048 * 2048
    with open(os.path.join(disc, "BULK%03d.AFS" % archive), "wb") as f:
        f.write(b"AFS\0" + struct.pack("<I", n))
        for i in range(n):
            f.write(struct.pack("<II", first + i * mib, mib))
        f.write(b"\0" * (first - table))
        for i in range(n):
            f.write(block[i:] + block[:i])
    left -= n
    archive += 1
plain = size_mib - afs_mib
for i in range(plain):
    d = os.path.join(disc, "BULK", "DIR%02d" % (i % 16))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "FILE%04d.BIN" % i), "wb") as f:
        f.write(block[i:] + block[:i])
PY

# The mods: per-asset 256x256 textures, and an HD file so that every tree
# texture is hashed.
"$py" - "$mods" <<'PY'
import os, struct, sys
mods = sys.argv[1]
w = h = 256
base = os.urandom(w * h * 4)
hdr = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
for i in range(400):
    d = os.path.join(mods, "textures", "bench", "%04d" % (i // 50))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "%04d.tga" % (i % 50)), "wb") as f:
        f.write(hdr + struct.pack("<I", i) + base[4:])
os.makedirs(os.path.join(mods, "textures", "hd"), exist_ok=True)
with open(os.path.join(mods, "textures", "hd", "0" * 32 + ".tga"), "wb") as f:
    f.write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 1, 1, 32, 0x28) + b"\1\2\3\4")
PY

disc_bytes=$(du -sb "$disc" | cut -f1)
echo "disc data: $((disc_bytes / 1048576)) MiB in $(find "$disc" -type f | wc -l) files"

# Runs a command under /usr/bin/time -v and prints wall time and peak memory.
measure() {
  local label="$1"; shift
  local log="$work/time.log"
  sync
  /usr/bin/time -v -o "$log" "$@" >"$work/out.log" 2>&1 || { cat "$work/out.log"; exit 1; }
  local wall rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
  echo "$label: wall $wall, peak RSS $((rss / 1024)) MiB"
  LAST_WALL="$wall"
}
seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<<"$1"; }

measure "cp -r" cp -r "$disc" "$work/copy"
cp_s=$(seconds "$LAST_WALL")
measure "orvek-assets" "$bin/orvek-assets" "$disc" "$work/tree"
assets_s=$(seconds "$LAST_WALL")
tail -1 "$work/out.log"
tree_bytes=$(du -sb "$work/tree" | cut -f1)
awk -v b="$tree_bytes" -v a="$assets_s" -v c="$cp_s" -v d="$disc_bytes" 'BEGIN {
  printf "orvek-assets output %.0f MiB: %.0f MB/s written (cp -r: %.0f MB/s)\n", b / 1048576, b / 1e6 / a, d / 1e6 / c }'

# The bake, once on all hardware threads and once confined to one CPU.
# The tool always starts one worker per hardware thread; taskset limits them
# to a single CPU, which is what one worker can do.
cp -r "$work/tree" "$work/tree-one"
measure "orvek-mod-bake, all CPUs ($(nproc))" "$bin/orvek-mod-bake" "$work/tree" "$mods"
tail -1 "$work/out.log"
measure "orvek-mod-bake, one CPU" taskset -c 0 "$bin/orvek-mod-bake" "$work/tree-one" "$mods"
tail -1 "$work/out.log"
# A second bake of the HD file alone hashes every texture of the tree.
mkdir -p "$work/mods-hd/textures"
cp -r "$mods/textures/hd" "$work/mods-hd/textures/"
measure "orvek-mod-bake HD match, all CPUs" "$bin/orvek-mod-bake" "$work/tree" "$work/mods-hd"
measure "orvek-mod-bake HD match, one CPU" taskset -c 0 "$bin/orvek-mod-bake" "$work/tree-one" "$work/mods-hd"
