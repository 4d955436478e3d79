#!/bin/sh
# Times a batch of 300 generated SubRip files of 1,500 entries each, written
# as SubRip, SSA and SAMI, with -j 1 (one file after another) and -j 8, checks
# that both runs write the same bytes, and prints the speed-up.
#
#   bench/batch_bench.sh [build-dir]     (default: build; FILES, ENTRIES, JOBS, SMALL_FILES to vary)
#
# Then times $SMALL_FILES (default 5,000) files of one entry with -j $JOBS
# and prints the run's peak memory.
#
# Target: -j 8 at least 5x faster than -j 1. Each figure is the best of $RUNS
# runs (default 5). Exits 1 when the target is missed, 2 when the outputs differ.
# Every output is synced to the disk, which the disk's flush rate bounds
# however many threads wait for it (and which swings between runs); with
# eatmydata (Debian package) installed the run is repeated without the
# syncs, which shows what the threads themselves gain.
set -eu

build=${1:-build}
runs=${RUNS:-5}
files=${FILES:-300}
entries=${ENTRIES:-1500}
jobs=${JOBS:-8}
lanternix="$build/lanternix"
generate="$build/bench/srt_generate"
for program in "$lanternix" "$generate"; do
  [ -x "$program" ] || { echo "missing $program: build first (cmake --build $build)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
"$generate" "$entries" "$work/model.srt"
i=1
while [ "$i" -le "$files" ]; do
  cp "$work/model.srt" "$work/in/file$i.srt"
  i=$((i + 1))
done

# Best wall time in seconds of $runs runs of a batch with -j $1 into $2.
measure() {
  best_ns=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    rm -rf "$2"
    mkdir -p "$2"
    start=$(date +%s%N)
    $nosync "$lanternix" -q -j "$1" -t srt,ssa,smi -o "$2" "$work"/in/*.srt
    ns=$(($(date +%s%N) - start))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
    i=$((i + 1))
  done
  awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

status=0
for nosync in "" eatmydata; do
  if [ -n "$nosync" ] && ! command -v "$nosync" >/dev/null 2>&1; then continue; fi
  serial=$(measure 1 "$work/serial")
  parallel=$(measure "$jobs" "$work/parallel")
  diff -r "$work/serial" "$work/parallel" >/dev/null || { echo "-j $jobs wrote other bytes than -j 1" >&2; exit 2; }
  speedup=$(awk -v a="$serial" -v b="$parallel" 'BEGIN { printf "%.2f", a / b }')
  echo "$files files of $entries entries to srt, ssa, smi${nosync:+ (no disk syncs)}: -j 1 ${serial} s, -j $jobs ${parallel} s, ${speedup}x, same bytes"
  if awk -v s="$speedup" 'BEGIN { exit !(s < 5) }'; then
    echo "target missed${nosync:+ without disk syncs}: -j $jobs less than 5x faster than -j 1"
    status=1
  fi
done
# Many small files: what the batch holds must stay bounded however many it
# reads ahead (before that was counted by the file as well as by its bytes,
# 20,000 one-entry files held 4 GB). Printed, with no target.
small=${SMALL_FILES:-5000}
if [ -x /usr/bin/time ] && [ "$small" -gt 0 ]; then
  mkdir -p "$work/small" "$work/small-out"
  awk -v n="$small" -v dir="$work/small" 'BEGIN {
    for (i = 1; i <= n; i++) {
      f = dir "/s" i ".srt"
      printf "1\r\n00:00:01,000 --> 00:00:02,000\r\nLine %d\r\n\r\n", i > f
      close(f)
    }
  }'
  /usr/bin/time -f "%e %M" -o "$work/small.time" "$lanternix" -q -j "$jobs" -t srt,ssa,smi -o "$work/small-out" \
    "$work"/small/*.srt
  awk -v n="$small" -v j="$jobs" '{ printf "%d files of one entry to srt, ssa, smi: -j %d %.2f s, peak %.1f MB\n", n, j, $1, $2 / 1024 }' \
    "$work/small.time"
fi
exit $status
