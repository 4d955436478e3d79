#!/bin/sh
# Times whole command-line conversions of generated scripts of 10,000,
# 100,000 and 1,000,000 entries, and prints time, peak memory and ratios:
#  - SubRip to SubRip side by side with the floor (build/bench/srt_floor, the
#    least a correct conversion does; its output must be ours byte for byte)
#    and with `ffmpeg -i in.srt out.srt`, on 100,000 entries;
#  - SSA, SAMI and Lanternix read (written as SubRip), and SAMI and Lanternix
#    written (read from SubRip), against SubRip to SubRip at the same count;
#  - each of them against the same conversion of a tenth of the entries.
# The SSA, SAMI and Lanternix inputs are our own conversions of the SubRip file.
#
#   bench/convert_bench.sh [build-dir]     (default: build; SIZES="10000 100000" for fewer)
#
# Targets (each miss is printed and makes the exit status 1), on 100,000 entries:
# SubRip to SubRip within 1.5x the floor's time, at least 12x faster than
# ffmpeg, peak memory at most twice the input plus 8 MiB; every other
# conversion within 2x SubRip to SubRip; at every size, ten times the entries
# at most 11x the time. Each figure is the best of $RUNS runs (default 5).
#
# Our outputs are flushed to disk before they replace a file (the floor and
# ffmpeg write in place and flush nothing). With eatmydata (Debian package)
# installed, SubRip to SubRip is timed once more with the flush taken out,
# and the floor and ffmpeg targets are judged on that even footing; both
# figures are printed.
#
# Every timed run writes a file that does not exist yet (the last run's
# output is removed, untimed): a file replaced costs ext4 the freeing of
# the old one's blocks, 5 ms for 13 MB on a discard mount, and more when
# they had been written out, as a rename over a file makes them be; an
# in-place truncate mostly finds them still unallocated. Left in, that
# would time the file system's bookkeeping of the previous run.
set -eu

build=${1:-build}
runs=${RUNS:-5}
sizes=${SIZES:-10000 100000 1000000}
lanternix="$build/lanternix"
generate="$build/bench/srt_generate"
floor="$build/bench/srt_floor"
for program in "$lanternix" "$generate" "$floor"; do
  [ -x "$program" ] || { echo "missing $program: build first (cmake --build $build)" >&2; exit 2; }
done
have_ffmpeg=yes
command -v ffmpeg >/dev/null 2>&1 || { have_ffmpeg=no; echo "ffmpeg not on the PATH: no ffmpeg figures" >&2; }
timer=/usr/bin/time
[ -x "$timer" ] || { echo "/usr/bin/time missing (Debian package 'time')" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Best wall time in seconds (of $runs runs) of the command after the output
# path into best_time, the peak memory (KB) of that run into best_kb.
measure() {
  output=$1
  shift
  best_ns="" best_kb=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    rm -f "$output"
    start=$(date +%s%N)
    "$timer" -f "%M" -o "$work/kb" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 2; }
    ns=$(($(date +%s%N) - start))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns best_kb=$(cat "$work/kb"); fi
    i=$((i + 1))
  done
  best_time=$(awk -v ns="$best_ns" 'BEGIN { printf "%.4f", ns / 1e9 }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
miss() { echo "target missed: $*"; status=1; }

# conversion name, input extension, output format
conversions="srt-srt:srt:srt ssa-srt:ssa:srt smi-srt:smi:srt srt-smi:srt:smi srt-lnx:srt:lnx lnx-srt:lnx:srt"

printf '%-8s %8s %9s %9s %10s %8s\n' conversion entries "time (s)" "peak KB" "/srt-srt" growth
for n in $sizes; do
  dir="$work/$n"
  mkdir -p "$dir/out"
  "$generate" "$n" "$dir/in.srt"
  "$lanternix" -q -t ssa,smi,lnx -o "$dir" "$dir/in.srt"
  for c in $conversions; do
    name=${c%%:*} rest=${c#*:}
    ext=${rest%%:*} to=${rest#*:}
    measure "$dir/out/in.$to" "$lanternix" -q -t "$to" -o "$dir/out" "$dir/in.$ext"
    eval "time_${name%%-*}_${name##*-}_$n=$best_time"
    if [ "$name" = srt-srt ]; then base=$best_time base_kb=$best_kb; fi
    growth="-"
    eval "previous=\${time_${name%%-*}_${name##*-}_$((n / 10)):-}"
    if [ -n "$previous" ]; then
      growth=$(ratio "$best_time" "$previous")
      # Below 0.05 s the figures are the process start, not the conversion.
      if above "$best_time" 0.05 && above "$growth" 11; then miss "$name: $n entries cost ${growth}x the time of a tenth of them"; fi
    fi
    relative=$(ratio "$best_time" "$base")
    if [ "$name" != srt-srt ] && [ "$n" -eq 100000 ] && above "$relative" 2; then
      miss "$name takes ${relative}x the time of srt-srt"
    fi
    printf '%-8s %8s %9s %9s %10s %8s\n' "$name" "$n" "$best_time" "$best_kb" "$relative" "$growth"
  done

  [ "$n" -eq 100000 ] || continue
  input_kb=$(( $(wc -c < "$dir/in.srt") / 1024 ))
  "$floor" "$dir/in.srt" "$dir/floor.srt"
  "$lanternix" -q -t srt -o "$dir/out" "$dir/in.srt"
  cmp -s "$dir/floor.srt" "$dir/out/in.srt" || { echo "the floor's output differs from ours: fix the floor" >&2; exit 2; }
  measure "$dir/floor.srt" "$floor" "$dir/in.srt" "$dir/floor.srt"
  floor_time=$best_time floor_kb=$best_kb
  # The time the floor and ffmpeg are held against: without our disk flush where that can be taken out.
  judged=$base
  if command -v eatmydata >/dev/null 2>&1; then
    measure "$dir/out/in.srt" eatmydata "$lanternix" -q -t srt -o "$dir/out" "$dir/in.srt"
    judged=$best_time
  fi
  echo
  printf '%-22s %9s %9s %11s %9s\n' "SubRip, $n entries" "time (s)" "peak KB" "ours/them" "KB ratio"
  printf '%-22s %9s %9s %11s %9s\n' ours "$base" "$base_kb" - -
  [ "$judged" = "$base" ] || printf '%-22s %9s %9s %11s %9s\n' "ours, no disk flush" "$judged" "$base_kb" - -
  printf '%-22s %9s %9s %11s %9s\n' floor "$floor_time" "$floor_kb" "$(ratio "$judged" "$floor_time")" "$(ratio "$base_kb" "$floor_kb")"
  [ "$judged" = "$base" ] || echo "(ours/them without the disk flush; with it, $(ratio "$base" "$floor_time")x the floor's time)"
  if above "$(ratio "$judged" "$floor_time")" 1.5; then miss "srt-srt takes more than 1.5x the floor's time"; fi
  if [ "$have_ffmpeg" = yes ]; then
    measure "$dir/ffmpeg.srt" ffmpeg -v error -nostdin -y -i "$dir/in.srt" "$dir/ffmpeg.srt"
    printf '%-22s %9s %9s %11s %9s\n' ffmpeg "$best_time" "$best_kb" "$(ratio "$judged" "$best_time")" "$(ratio "$base_kb" "$best_kb")"
    if ! above "$(ratio "$best_time" "$judged")" 12; then miss "srt-srt less than 12x faster than ffmpeg"; fi
  fi
  limit_kb=$((2 * input_kb + 8192))
  echo "input $input_kb KB; peak memory target $limit_kb KB"
  if [ "$base_kb" -gt "$limit_kb" ]; then miss "srt-srt peak memory above twice the input plus 8 MiB"; fi
  echo
done
exit $status
