#!/bin/sh
# Times the whole ogden-fit process (read, fit, report) on generated rubber
# data of 3 terms, on one core and on all cores, first on a quiet host, then
# beside a load of its own (one busy process per core, started and stopped
# here, one pinned to each processor the caller may use), with the peak
# memory of the quiet one-core run.
# Usage: bench/process_bench.sh BUILD_DIR   (a build with -DOGDEN_BUILD_BENCHMARKS=ON)
# SIZES overrides the point counts, ONE_CPU the processor of the one-core
# runs (by default the first the caller may use), LOADED=0 leaves out the
# loaded runs. Needs GNU time and taskset.
set -eu
build=$1
sizes=${SIZES:-"24 20000 200000 1000000"}
# The processors this script may use, one a line ("0-3,8" becomes 0 1 2 3 8).
cpus=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
one_cpu=${ONE_CPU:-$(echo "$cpus" | head -n 1)}
loaded=${LOADED:-1}
cores=$(echo "$cpus" | wc -l)
work=$(mktemp -d)
load_pids=""
stop_load() {
  for pid in $load_pids; do kill "$pid" 2> /dev/null || true; done
  load_pids=""
}
trap 'stop_load; rm -rf "$work"' EXIT

# Wall seconds and peak KB of one run; "taskset -c CPU" or nothing before it.
run() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" "$build/ogden-fit" \
    < "$work/data.csv" > "$work/report" 2> /dev/null || true
  cat "$work/time"
}

printf '%9s %6s %9s %9s %8s %9s %9s %8s %12s\n' points count "1 core" "$cores cores" "all/one" \
  "1 loaded" "all load" "all/one" "bytes/point"
for points in $sizes; do
  "$build/bench/generate_rubber" 3 "$points" > "$work/data.csv"
  set -- $(run taskset -c "$one_cpu")
  one=$1 rss_kb=$2
  set -- $(run)
  all=$1
  count=$(sed -n 's/^ANSER count = \([0-9]*\),.*/\1/p' "$work/report")
  one_loaded=0 all_loaded=0
  if [ "$loaded" = 1 ]; then
    for cpu in $cpus; do
      taskset -c "$cpu" sh -c 'while :; do :; done' &
      load_pids="$load_pids $!"
    done
    set -- $(run taskset -c "$one_cpu")
    one_loaded=$1
    set -- $(run)
    all_loaded=$1
    stop_load
  fi
  awk -v m="$points" -v c="$count" -v a="$one" -v b="$all" -v la="$one_loaded" \
      -v lb="$all_loaded" -v k="$rss_kb" 'BEGIN {
    printf "%9d %6d %9.2f %9.2f %8.2f %9.2f %9.2f %8.2f %12.0f\n", m, c, a, b,
      (a > 0 ? b / a : 0), la, lb, (la > 0 ? lb / la : 0), k * 1024 / m }'
done
