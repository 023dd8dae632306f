#!/bin/sh
# Times the whole ogden-fit process (read, fit, report) on generated rubber
# data of 3 terms, on one core, two, four and all cores, first on a quiet
# host, then beside a load of its own (one busy process pinned to each
# processor the caller may use, started and stopped here, so that every
# core a run uses is shared with one), with the peak memory of the quiet
# one-core run. The runs on k cores take the first k processors the caller
# may use; the ratios are to the one-core run beside the same load.
# Usage: bench/process_bench.sh BUILD_DIR   (a build with -DOGDEN_BUILD_BENCHMARKS=ON)
# SIZES overrides the point counts, LOADED=0 leaves out the loaded runs.
# Needs GNU time and taskset.
set -eu
build=$1
sizes=${SIZES:-"24 20000 200000 1000000"}
# The processors this script may use, one a line ("0-3,8" becomes 0 1 2 3 8).
cpus=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
loaded=${LOADED:-1}
cores=$(echo "$cpus" | wc -l)
work=$(mktemp -d)
load_pids=""
stop_load() {
  for pid in $load_pids; do kill "$pid" 2> /dev/null || true; done
  load_pids=""
}
trap 'stop_load; rm -rf "$work"' EXIT

# The first $1 processors the script may use, as a taskset list.
first_cpus() { echo "$cpus" | head -n "$1" | paste -sd, -; }

# Wall seconds and peak KB of one run on the first $1 processors.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time" taskset -c "$(first_cpus "$1")" "$build/ogden-fit" \
    < "$work/data.csv" > "$work/report" 2> /dev/null || true
  cat "$work/time"
}

# Wall seconds of the runs on 1, 2, 4 and all cores (0 where the script may
# use fewer), then the peak KB of the one-core run.
scaling() {
  set -- $(run 1)
  one=$1 kb=$2
  two=0 four=0
  [ "$cores" -ge 2 ] && two=$(run 2 | cut -d' ' -f1)
  [ "$cores" -ge 4 ] && four=$(run 4 | cut -d' ' -f1)
  all=$(run "$cores" | cut -d' ' -f1)
  echo "$one $two $four $all $kb"
}

printf '%9s %6s | %8s %6s %6s %6s | %8s %6s %6s %6s | %11s\n' points count "1 core" 2/1 4/1 \
  "$cores/1" "1 loaded" 2/1 4/1 "$cores/1" "bytes/point"
for points in $sizes; do
  "$build/bench/generate_rubber" 3 "$points" > "$work/data.csv"
  quiet=$(scaling)
  count=$(sed -n 's/^ANSER count = \([0-9]*\),.*/\1/p' "$work/report")
  busy="0 0 0 0 0"
  if [ "$loaded" = 1 ]; then
    for cpu in $cpus; do
      taskset -c "$cpu" sh -c 'while :; do :; done' &
      load_pids="$load_pids $!"
    done
    busy=$(scaling)
    stop_load
  fi
  echo "$points $count $quiet $busy" | awk '
    function ratio(x, one) { return one > 0 && x > 0 ? sprintf("%6.2f", x / one) : "     -" }
    { printf "%9d %6d | %8.2f %s %s %s | %8.2f %s %s %s | %11.0f\n", $1, $2,
        $3, ratio($4, $3), ratio($5, $3), ratio($6, $3),
        $8, ratio($9, $8), ratio($10, $8), ratio($11, $8), $7 * 1024 / $1 }'
done
