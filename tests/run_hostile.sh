#!/bin/sh
# Runs the ogden-fit binary ($1) on every hostile input of folder $2 and of
# the large ones made by its generate_large.sh. NAME.expect holds the exit
# status on its first line and the start of the expected standard error on
# its second (empty: nothing on standard error). A refusal must be one line
# and leave standard output empty; a report must end with the constants line.
# A closed standard input and a directory as standard input are refused.
# With a third argument KB, the header that announces two billion points and
# a number of 10^8 digits run under a virtual memory limit of KB kilobytes,
# and two million points are refused for want of memory in 40 MB.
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
# A refusal of a run with its standard input as given: exit status 1, nothing
# on standard output, one line on standard error that starts as expected.
refused() {
  label=$1 expected=$2
  status=$(cat "$work/status")
  if [ "$status" != 1 ] || [ -s "$work/out" ] || [ "$(wc -l < "$work/err")" != 1 ]; then
    echo "$label: exit status $status, $(wc -c < "$work/out") bytes of report" >&2; failed=1
  fi
  case "$(cat "$work/err")" in
    "$expected"*) ;;
    *) echo "$label: standard error '$(head -c 200 "$work/err")'" >&2; failed=1 ;;
  esac
}
"$binary" <&- > "$work/out" 2> "$work/err"; echo $? > "$work/status"
refused "closed standard input" "ogden-fit: line 1: cannot read the input: Bad file descriptor"
"$binary" < "$folder" > "$work/out" 2> "$work/err"; echo $? > "$work/status"
refused "a directory as standard input" "ogden-fit: line 1: cannot read the input: Is a directory"
# A reader that closes the pipe, and help that cannot be written: exit
# status 1 with a message, never a signal or silence.
( "$binary" < "$folder/../../examples/filled_rubber.csv" 2> "$work/err"; echo $? > "$work/status" ) |
  (exec 0<&-; sleep 1)
: > "$work/out"
refused "a reader that closes the pipe" "ogden-fit: cannot write the report to standard output"
"$binary" --help > /dev/full 2> "$work/err"; echo $? > "$work/status"
refused "help to a full device" "ogden-fit: cannot write the help to standard output"
# A chart that cannot be put in place after the report: exit status 1, the
# report kept, its warnings (here the iteration cap's) and then the plot's
# message last.
"$binary" --plot /dev/full < "$folder/../golden/two_terms_uniaxial.in" > "$work/out" 2> "$work/err"
status=$?
if [ "$status" != 1 ] || [ "$(tail -n 2 "$work/out" | head -n 1)" != "Abaqus format" ] ||
   ! grep -q "^ogden-fit: warning: the fit reached the cap" "$work/err" ||
   [ "$(tail -n 1 "$work/err")" != "ogden-fit: cannot write the plot '/dev/full': No space left on device (the report is written)" ]; then
  echo "a chart to a full device: exit status $status, standard error '$(head -c 300 "$work/err")'" >&2; failed=1
fi
# A chart over the run's own streams is refused before anything is written,
# whatever they are: standard output or error as a file (also by its name)
# or a pipe, and standard input as a file or a pipe (a pipe of more than its
# buffer would otherwise hang). A character device stays a chart's place.
data="$folder/../../examples/filled_rubber.csv"
stream_refused() {
  label=$1 expected=$2
  case "$(head -n 1 "$work/err")" in
    "$expected") ;;
    *) echo "$label: standard error '$(head -c 200 "$work/err")'" >&2; failed=1 ;;
  esac
  if [ "$(cat "$work/status")" != 1 ] || [ "$(wc -l < "$work/err")" != 1 ]; then
    echo "$label: exit status $(cat "$work/status"), $(wc -l < "$work/err") lines" >&2; failed=1
  fi
}
"$binary" --plot /dev/stdout "$data" > "$work/out" 2> "$work/err"; echo $? > "$work/status"
stream_refused "the chart to standard output, a file" \
  "ogden-fit: cannot write the plot '/dev/stdout': it is standard output"
[ -s "$work/out" ] && { echo "the chart to standard output: written" >&2; failed=1; }
"$binary" --plot "$work/out" "$data" > "$work/out" 2> "$work/err"; echo $? > "$work/status"
stream_refused "the chart to standard output's file" \
  "ogden-fit: cannot write the plot '$work/out': it is standard output"
{ "$binary" --plot /dev/stdout "$data" 2> "$work/err"; echo $? > "$work/status"; } |
  cat > "$work/out"
stream_refused "the chart to standard output, a pipe" \
  "ogden-fit: cannot write the plot '/dev/stdout': it is standard output"
[ -s "$work/out" ] && { echo "the chart to standard output, a pipe: written" >&2; failed=1; }
"$binary" --plot /dev/stderr "$data" > /dev/null 2> "$work/err"; echo $? > "$work/status"
stream_refused "the chart to standard error, a file" \
  "ogden-fit: cannot write the plot '/dev/stderr': it is standard error"
"$binary" --plot /dev/stdin < "$data" > /dev/null 2> "$work/err"; echo $? > "$work/status"
stream_refused "the chart to standard input, a file" \
  "ogden-fit: cannot write the plot '/dev/stdin': it is the input file (standard input)"
awk 'BEGIN { print "1,20000,0,0"; for (k = 1; k <= 20000; k++) print k / 10000 "," k / 5000 }' |
  "$binary" --plot /dev/stdin > /dev/null 2> "$work/err"; echo $? > "$work/status"
stream_refused "the chart to standard input, a pipe" \
  "ogden-fit: cannot write the plot '/dev/stdin': it is the input file (standard input)"
"$binary" --plot /dev/null "$data" > "$work/out" 2> "$work/err"
if [ $? != 0 ] || [ -s "$work/err" ] || [ "$(tail -n 2 "$work/out" | head -n 1)" != "Abaqus format" ]; then
  echo "a chart to /dev/null: not a run" >&2; failed=1
fi
# A table whose first data line shows its delimiter only beyond a chunk of
# 64 KiB reads, and one too long to hold whole is refused, not misread.
awk 'BEGIN { s = "0."; for (k = 0; k < 100000; k++) s = s "1"; print s ";1"; print "0.2;2" }' \
  > "$work/long_first_line.csv"
"$binary" --uniaxial "$work/long_first_line.csv" --terms 1 > "$work/out" 2> "$work/err"
status=$?
if [ "$status" = 1 ] || [ "$(tail -n 2 "$work/out" | head -n 1)" != "Abaqus format" ]; then
  echo "a long first table line: exit status $status, '$(head -c 200 "$work/err")'" >&2; failed=1
fi
{ head -c 16777217 /dev/zero | tr '\0' '1'; printf ';1\n'; } > "$work/too_long_line.csv"
"$binary" --uniaxial "$work/too_long_line.csv" --terms 1 > "$work/out" 2> "$work/err"
echo $? > "$work/status"
refused "a first table line beyond 16 MiB" \
  "ogden-fit: $work/too_long_line.csv:1: expected a first data line of at most 16777216 bytes"
rm -f "$work/long_first_line.csv" "$work/too_long_line.csv"
if [ -n "$memory_limit" ]; then
  if ! (ulimit -v "$memory_limit" && "$binary" < "$folder/header_two_billion_points.in" > /dev/null 2>&1
        test $? -eq 1); then
    echo "header_two_billion_points: not refused within $memory_limit KB" >&2; failed=1
  fi
  # Two million points do not fit into a small memory: a refusal, not an abort.
  awk 'BEGIN { print "1,2000000,0,0"; for (k = 1; k <= 2000000; k++) print k / 100000 ",1" }' \
    > "$work/two_million_points.in"
  (ulimit -v 40000 && "$binary" < "$work/two_million_points.in" > "$work/out" 2> "$work/err"
   echo $? > "$work/status")
  refused "two million points in 40 MB" "ogden-fit: out of memory"
  # A number of 10^8 digits is read in constant memory.
  { printf '0,1,0,0\n0.'; head -c 100000000 /dev/zero | tr '\0' '7'; printf ',1\n'; } \
    > "$work/long_number.in"
  (ulimit -v "$memory_limit" && "$binary" < "$work/long_number.in" > "$work/out" 2> "$work/err"
   echo $? > "$work/status")
  if [ "$(cat "$work/status")" != 0 ] || [ -s "$work/err" ]; then
    echo "a number of 10^8 digits: exit status $(cat "$work/status") within $memory_limit KB" >&2
    failed=1
  fi
  rm -f "$work/two_million_points.in" "$work/long_number.in"
fi
exit $failed
