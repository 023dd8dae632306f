#!/bin/sh
# Runs the ogden-fit binary ($1) on every NAME.in of a golden folder ($2),
# from that folder and with the arguments of NAME.args (one a line) where that
# file exists, and compares standard output, standard error and exit status
# with NAME.out, NAME.err and NAME.status.
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$2
cd "$folder" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
for input in *.in; do
  name=${input%.in}
  set --
  if [ -f "$name.args" ]; then
    while IFS= read -r arg; do set -- "$@" "$arg"; done < "$name.args"
  fi
  "$binary" "$@" < "$input" > "$work/out" 2> "$work/err"
  echo $? > "$work/status"
  for part in out err status; do
    if ! cmp -s "$work/$part" "$name.$part"; then
      echo "$name: $part differs" >&2
      diff "$name.$part" "$work/$part" | head -n 10 >&2
      failed=1
    fi
  done
done
exit $failed
