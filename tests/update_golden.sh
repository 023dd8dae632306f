#!/bin/sh
# Rewrites the .out, .err and .status of the named golden runs (NAME of
# NAME.in) from the ogden-fit binary ($1) in the golden folder ($2), run as
# run_golden.sh runs them. Only the runs named are touched: a changed golden
# is a decision, shown in its diff.
# Usage: tests/update_golden.sh BINARY tests/golden NAME...
set -eu
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cd "$2"
shift 2
for name in "$@"; do
  [ -f "$name.in" ] || { echo "no golden run '$name'" >&2; exit 1; }
  set --
  if [ -f "$name.args" ]; then
    while IFS= read -r arg; do set -- "$@" "$arg"; done < "$name.args"
  fi
  status=0
  "$binary" "$@" < "$name.in" > "$name.out" 2> "$name.err" || status=$?
  echo "$status" > "$name.status"
done
