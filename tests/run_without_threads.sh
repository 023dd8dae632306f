#!/bin/sh
# Runs the ogden-fit binary ($1) where no thread can be started (every
# thread's stack is set beyond the address space the process may take) and
# checks that each run gives the report, warnings and exit status of a run
# with threads: the work falls back to the threads that started. Runs
# `--global --details` on the bundled example ($2), a plain fit on a
# generated file large enough for the fit's own threads, and a batch of
# both, whose specimens run side by side where threads start.
# On a one-processor machine neither run asks for a thread: then this checks
# only that the limits change nothing.
binary=$1
example=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
stack_kb=1000000  # a thread's stack: 1 GB of address space
memory_kb=200000  # the address space the process may take: enough for one thread
awk 'BEGIN {
  print "3,20000,10000,10000"
  for (i = 1; i <= 20000; i++) printf "%.6f,%.6f\n", i * 6 / 20000, 0.63 * i * 6 / 20000 + 0.01 * sin(i)
  for (i = 1; i <= 10000; i++) printf "%.6f,%.6f\n", i * 3 / 10000, 0.9 * i * 3 / 10000 + 0.01 * cos(i)
  for (i = 1; i <= 10000; i++) printf "%.6f,%.6f\n", i * 2.4 / 10000, 1.2 * i * 2.4 / 10000 + 0.01 * sin(2 * i)
}' > "$work/large.csv"
failed=0
check() {
  name=$1
  shift
  "$binary" "$@" > "$work/with.out" 2> "$work/with.err"
  with=$?
  (ulimit -s $stack_kb && ulimit -v $memory_kb && "$binary" "$@") > "$work/without.out" 2> "$work/without.err"
  without=$?
  if [ $with -ne $without ] || ! cmp -s "$work/with.out" "$work/without.out" ||
     ! cmp -s "$work/with.err" "$work/without.err"; then
    echo "$name: status $with with threads, $without without" >&2
    head -n 3 "$work/without.err" >&2
    failed=1
  fi
}
check "global search" --global --details "$example"
check "large fit" "$work/large.csv"
check "batch" --details "$example" "$work/large.csv" "$example"
exit $failed
