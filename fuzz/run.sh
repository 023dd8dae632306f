#!/bin/sh
# Runs each fuzz target of the fuzzer build folder $1 for a bounded,
# deterministic number of runs (fixed seed) from the seed corpus: the seeds
# here, the examples, the golden and hostile inputs and every regression
# input. New corpus entries go to a scratch folder, never into the tree.
# Usage: fuzz/run.sh BUILD_DIR [READER_RUNS] [RUN_RUNS]
# (the table reader takes READER_RUNS too; its seeds add the laboratory tables)
set -eu
build=$1
reader_runs=${2:-1000000}
run_runs=${3:-25000}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Copies the files "$2"... into the folder $1, each named for its path from
# the root, so that files of one name in two folders are both kept.
copy_seeds() {
  into=$1
  shift
  for file in "$@"; do
    cp "$file" "$into/$(echo "${file#"$root"/}" | tr / _)"
  done
}

fuzz() {
  target=$1 runs=$2 max_len=$3
  mkdir -p "$work/$target"
  copy_seeds "$work/$target" "$here"/seeds/* "$root"/examples/*.csv "$root"/tests/golden/*.in \
     "$root"/tests/hostile/*.in
  if [ "$target" = table_reader_fuzzer ]; then
    copy_seeds "$work/$target" "$root"/examples/laboratory/*.csv "$root"/tests/golden/*.csv
    # Its first byte chooses the form: each seed once plain, once as percent and true stress.
    for seed in "$work/$target"/*; do
      { printf '\004'; cat "$seed"; } > "$seed.form"
      { printf '\000'; cat "$seed"; } > "$seed.tmp" && mv "$seed.tmp" "$seed"
    done
  fi
  if [ -d "$here/regressions" ]; then copy_seeds "$work/$target" "$here"/regressions/*; fi
  if [ "$target" = run_fuzzer ]; then
    # Its first byte chooses the options: each seed once without, once with all.
    for seed in "$work/$target"/*; do
      { printf '\037'; cat "$seed"; } > "$seed.options"
      { printf '\000'; cat "$seed"; } > "$seed.tmp" && mv "$seed.tmp" "$seed"
    done
  fi
  status=0
  "$build/fuzz/$target" -seed=1 -runs="$runs" -max_len="$max_len" -timeout=30 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$work/$target" \
      > "$work/$target.log" 2>&1 || status=$?
  tail -n 12 "$work/$target.log"
  if [ "$status" != 0 ]; then
    echo "$target failed (status $status); its input:" >&2
    for artifact in "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-*; do
      [ -f "$artifact" ] && od -c "$artifact" | head -n 20 >&2
    done
    exit 1
  fi
}
fuzz reader_fuzzer "$reader_runs" 4096
fuzz table_reader_fuzzer "$reader_runs" 4096
fuzz run_fuzzer "$run_runs" 1024
