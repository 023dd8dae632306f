#!/bin/sh
# Times the whole ogden-fit process (read, fit, report) on generated rubber
# data of 3 terms, on one core and on two, with its peak memory.
# Usage: bench/process_bench.sh BUILD_DIR   (a build with -DOGDEN_BUILD_BENCHMARKS=ON)
# SIZES, ONE_CPU and TWO_CPUS override the point counts and the processors.
# Needs GNU time (/usr/bin/time) and taskset.
set -eu
build=$1
sizes=${SIZES:-"24 200 2000 20000 200000 1000000"}
one_cpu=${ONE_CPU:-0}      # the processor of the one-core runs
two_cpus=${TWO_CPUS:-0,1}  # the processors of the two-core runs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%9s %6s %12s %12s %9s %12s\n' points count "1 core s" "2 cores s" ratio "bytes/point"
for points in $sizes; do
  "$build/bench/generate_rubber" 3 "$points" > "$work/data.csv"
  run() {
    /usr/bin/time -f '%e %M' -o "$work/time" taskset -c "$1" "$build/ogden-fit" \
      < "$work/data.csv" > "$work/report" 2>/dev/null || true
    cat "$work/time"
  }
  set -- $(run "$one_cpu")
  one=$1 rss_kb=$2
  set -- $(run "$two_cpus")
  two=$1
  count=$(sed -n 's/^ANSER count = \([0-9]*\),.*/\1/p' "$work/report")
  awk -v m="$points" -v c="$count" -v a="$one" -v b="$two" -v k="$rss_kb" 'BEGIN {
    printf "%9d %6d %12.3f %12.3f %9.2f %12.0f\n", m, c, a, b, (b > 0 ? a / b : 0), k * 1024 / m }'
done
