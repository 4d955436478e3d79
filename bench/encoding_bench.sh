#!/bin/sh
# Times the command-line conversion to SubRip of one generated 100,000-entry
# Cyrillic SubRip file held in UTF-8, in Windows-1251 (found by detection) and
# in UTF-16 LE with and without a byte-order mark, and prints each time beside
# the UTF-8 one.
#
#   bench/encoding_bench.sh [build-dir] [entries]      (default: build 100000)
#
# Target: decoding adds at most 20 % to the conversion time of the UTF-8 file.
# Each figure is the best of $RUNS runs (default 5). Exits 1 when it is missed.
set -eu

build=${1:-build}
entries=${2:-100000}
runs=${RUNS:-5}
lanternix="$build/lanternix"
generate="$build/bench/srt_generate"
for program in "$lanternix" "$generate"; do
  [ -x "$program" ] || { echo "missing $program: build first (cmake --build $build)" >&2; exit 2; }
done
command -v iconv >/dev/null 2>&1 || { echo "iconv not on the PATH" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time in seconds of $runs runs.
measure() {
  best_ns=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    ns=$(($(date +%s%N) - start))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
    i=$((i + 1))
  done
  best_time=$(awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }')
}

# The generator's English words, put into Russian so that every text line
# holds letters outside ASCII, as a Russian film's do.
"$generate" "$entries" "$work/english.srt"
sed -e 's/\bthe\b/это/g; s/\bharbour\b/гавань/g; s/\blight\b/свет/g; s/\bwas\b/был/g' \
    -e 's/\bout\b/погашен/g; s/\bagain\b/снова/g; s/\bwe\b/мы/g; s/\browed\b/гребли/g' \
    -e 's/\bpast\b/мимо/g; s/\bmidnight\b/полночь/g; s/\bnobody\b/никто/g; s/\bspoke\b/говорил/g' \
    -e 's/\bof\b/об/g; s/\bit\b/этом/g; s/\bafter\b/после/g; s/\bthat\b/того/g; s/\bstorm\b/шторма/g' \
    "$work/english.srt" >"$work/utf-8.srt"
iconv -f UTF-8 -t CP1251 "$work/utf-8.srt" >"$work/windows-1251.srt"
iconv -f UTF-8 -t UTF-16LE "$work/utf-8.srt" >"$work/utf-16le.srt"
{ printf '\377\376'; cat "$work/utf-16le.srt"; } >"$work/utf-16le-bom.srt"

mkdir -p "$work/out"
status=0
base=""
printf '%14s %10s %10s %8s\n' input bytes "time (s)" ratio
for input in utf-8 windows-1251 utf-16le utf-16le-bom; do
  measure "$lanternix" -q -t srt -o "$work/out" "$work/$input.srt"
  if [ -z "$base" ]; then base=$best_time; fi
  ratio=$(awk -v a="$best_time" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
  printf '%14s %10s %10s %8s\n' "$input" "$(wc -c <"$work/$input.srt")" "$best_time" "$ratio"
  if awk -v r="$ratio" 'BEGIN { exit !(r > 1.20) }'; then
    echo "target missed: reading $input adds more than 20 % to the UTF-8 time"
    status=1
  fi
done
exit $status
