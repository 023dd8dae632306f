#!/bin/sh
# Runs the ogden-fit binary ($1) on every NAME.in of a golden folder ($2) and
# compares standard output, standard error and exit status with NAME.out,
# NAME.err and NAME.status.
binary=$1
folder=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
for input in "$folder"/*.in; do
  name=${input%.in}
  "$binary" < "$input" > "$work/out" 2> "$work/err"
  echo $? > "$work/status"
  for part in out err status; do
    if ! cmp -s "$work/$part" "$name.$part"; then
      echo "$(basename "$name"): $part differs" >&2
      diff "$name.$part" "$work/$part" | head -n 10 >&2
      failed=1
    fi
  done
done
exit $failed
