#!/bin/sh
# Runs the ogden-fit binary ($1) on every hostile input of folder $2 and of
# the large ones made by its generate_large.sh. NAME.expect holds the exit
# status on its first line and the start of the expected standard error on
# its second (empty: nothing on standard error). A refusal must be one line
# and leave standard output empty; a report must end with the constants line.
# With a third argument KB, the header that announces two billion points
# also runs under a virtual memory limit of KB kilobytes.
binary=$1
folder=$2
memory_limit=${3:-}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
sh "$folder/generate_large.sh" "$work/large" || exit 1
failed=0
for input in "$folder"/*.in "$work"/large/*.in; do
  name=${input%.in}
  label=$(basename "$name")
  "$binary" < "$input" > "$work/out" 2> "$work/err"
  status=$?
  expected_status=$(sed -n 1p "$name.expect")
  expected_err=$(sed -n 2p "$name.expect")
  if [ "$status" != "$expected_status" ]; then
    echo "$label: exit status $status, expected $expected_status" >&2; failed=1
  fi
  if [ -z "$expected_err" ]; then
    if [ -s "$work/err" ]; then echo "$label: unexpected standard error" >&2; failed=1; fi
  else
    case "$(head -n 1 "$work/err")" in
      "$expected_err"*) ;;
      *) echo "$label: standard error '$(head -c 200 "$work/err")'" >&2; failed=1 ;;
    esac
    if [ "$status" = 1 ] && [ "$(wc -l < "$work/err")" != 1 ]; then
      echo "$label: not one line on standard error" >&2; failed=1
    fi
  fi
  if [ "$status" = 1 ]; then
    if [ -s "$work/out" ]; then echo "$label: output despite the refusal" >&2; failed=1; fi
  elif [ "$(tail -n 2 "$work/out" | head -n 1)" != "Abaqus format" ]; then
    echo "$label: incomplete report" >&2; failed=1
  fi
done
if [ -n "$memory_limit" ]; then
  if ! (ulimit -v "$memory_limit" && "$binary" < "$folder/header_two_billion_points.in" > /dev/null 2>&1
        test $? -eq 1); then
    echo "header_two_billion_points: not refused within $memory_limit KB" >&2; failed=1
  fi
fi
exit $failed
