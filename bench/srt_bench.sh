#!/bin/sh
# Times the whole command-line conversion of generated SubRip files of 1,000,
# 10,000 and 100,000 entries (with overlaps) to SubRip, side by side with
# `ffmpeg -i in.srt out.srt`, and prints times, ratios and peak memory.
#
#   bench/srt_bench.sh [build-dir]        (default: build)
#
# Targets: ten times the entries cost at most twelve times the time; on the
# 100,000-entry file we are at least 5x faster than ffmpeg and use less peak
# memory. Each figure is the best of $RUNS runs (default 5). Exits 1 when a
# target is missed.
set -eu

build=${1:-build}
runs=${RUNS:-5}
lanternix="$build/lanternix"
generate="$build/bench/srt_generate"
for program in "$lanternix" "$generate"; do
  [ -x "$program" ] || { echo "missing $program: build first (cmake --build $build)" >&2; exit 2; }
done
have_ffmpeg=yes
command -v ffmpeg >/dev/null 2>&1 || { have_ffmpeg=no; echo "ffmpeg not on the PATH: ours only" >&2; }
timer=/usr/bin/time
[ -x "$timer" ] || { timer=""; echo "/usr/bin/time missing (Debian package 'time'): no peak memory" >&2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time in seconds (of $runs runs), and the peak memory (KB) of that run.
measure() {
  best_ns="" best_kb="-"
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    if [ -n "$timer" ]; then
      "$timer" -f "%M" -o "$work/kb" "$@" >/dev/null 2>&1
      kb=$(cat "$work/kb")
    else
      "$@" >/dev/null 2>&1
      kb="-"
    fi
    ns=$(($(date +%s%N) - start))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns best_kb=$kb; fi
    i=$((i + 1))
  done
  best_time=$(awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }')
}

status=0
previous=""
printf '%9s %10s %9s %11s %9s %10s %8s\n' entries "ours (s)" "ours KB" "ffmpeg (s)" "ffmpeg KB" "ffmpeg/us" growth
for n in 1000 10000 100000; do
  "$generate" "$n" "$work/in$n.srt"
  mkdir -p "$work/out"
  measure "$lanternix" -q -t srt -o "$work/out" "$work/in$n.srt"
  ours=$best_time ours_kb=$best_kb
  ff="-" ff_kb="-" ratio="-"
  if [ "$have_ffmpeg" = yes ]; then
    measure ffmpeg -v error -nostdin -y -i "$work/in$n.srt" "$work/ffmpeg.srt"
    ff=$best_time ff_kb=$best_kb
    ratio=$(awk -v a="$ff" -v b="$ours" 'BEGIN { printf "%.1f", a / b }')
  fi
  growth="-"
  if [ -n "$previous" ]; then
    growth=$(awk -v a="$ours" -v b="$previous" 'BEGIN { printf "%.1f", a / b }')
    # Below 0.05 s the figures are the process start, not the conversion.
    if awk -v t="$ours" -v g="$growth" 'BEGIN { exit !(t > 0.05 && g > 12) }'; then
      echo "target missed: $n entries cost more than 12 times the time of a tenth of them"
      status=1
    fi
  fi
  printf '%9s %10s %9s %11s %9s %10s %8s\n' "$n" "$ours" "$ours_kb" "$ff" "$ff_kb" "$ratio" "$growth"
  previous=$ours
done

if [ "$have_ffmpeg" = yes ]; then
  if awk -v r="$ratio" 'BEGIN { exit !(r < 5) }'; then echo "target missed: less than 5x faster than ffmpeg"; status=1; fi
  if [ "$ours_kb" != "-" ] && [ "$ours_kb" -ge "$ff_kb" ]; then echo "target missed: no less memory than ffmpeg"; status=1; fi
fi
exit $status
