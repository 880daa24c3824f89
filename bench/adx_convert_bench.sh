#!/usr/bin/env bash
# Whole-process time and peak memory of orvek-audio converting a five-minute
# 48 kHz stereo ADX file to WAV, against `ffmpeg -i in.adx out.wav` on the
# same file; each command runs several times and the median time and the
# largest peak resident size are reported.
#   bench/adx_convert_bench.sh [<runs>] [<work-directory>]
# Not part of CI. Needs the release build (cmake --preset release) and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-7}"
work="${2:-build/release/bench-adx-convert}"
bin=build/release/bin
cmake --build --preset release --target orvek-audio >/dev/null

rm -rf "$work"
mkdir -p "$work"
in="$work/five-minutes.adx"
# A tone over pink noise, as the decoder benchmark uses.
ffmpeg -nostdin -loglevel error -y -filter_complex \
  "sine=f=440:r=48000:d=300,volume=4[s];anoisesrc=c=pink:a=0.2:r=48000:d=300:seed=3[n];[s][n]amix=inputs=2" \
  -ac 2 -c:a adpcm_adx -f adx "$in"

# One timed run: prints "<seconds> <peak KiB> <CPU seconds>".
measure() {
  local out="$1"; shift
  rm -f "$out"
  /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || {
    cat "$work/stderr.txt" >&2
    exit 1
  }
  awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time.txt"
}

# Medians of the elapsed and CPU times (the CPU time is steadier on a busy
# machine), and the largest peak.
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
summarise() {
  local runs; runs=$(cat)
  local wall cpu peak
  wall=$(awk '{ print $1 }' <<<"$runs" | median)
  cpu=$(awk '{ print $3 }' <<<"$runs" | median)
  peak=$(awk '$2 > m { m = $2 } END { printf "%.1f", m / 1024 }' <<<"$runs")
  echo "$wall s elapsed, $cpu s CPU (medians of $(wc -l <<<"$runs") runs), peak $peak MiB"
}

for _ in $(seq "$runs"); do
  measure "$work/orvek.wav" "$bin/orvek-audio" "$in" "$work/orvek.wav"
done | summarise | sed 's/^/orvek-audio: /'
for _ in $(seq "$runs"); do
  measure "$work/ffmpeg.wav" ffmpeg -nostdin -loglevel error -i "$in" "$work/ffmpeg.wav"
done | summarise | sed 's/^/ffmpeg:      /'

# ffmpeg decodes the same stream into as many samples (its scale rounding
# differs slightly from the console decoder's, so the values are not compared
# here; the converter's own output is checked against the whole-clip decoder
# by the tests).
ffmpeg -nostdin -loglevel error -y -i "$work/orvek.wav" -f s16le "$work/orvek.raw"
ffmpeg -nostdin -loglevel error -y -i "$work/ffmpeg.wav" -f s16le "$work/ffmpeg.raw"
orvek_bytes=$(stat -c %s "$work/orvek.raw")
ffmpeg_bytes=$(stat -c %s "$work/ffmpeg.raw")
if [ "$orvek_bytes" = "$ffmpeg_bytes" ]; then
  echo "samples: $((orvek_bytes / 2)) in both files"
else
  echo "samples: $((orvek_bytes / 2)) against ffmpeg's $((ffmpeg_bytes / 2))" >&2
  exit 1
fi
