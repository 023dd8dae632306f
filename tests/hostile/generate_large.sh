#!/bin/sh
# Writes the large hostile inputs, with their .expect files, into folder $1:
# they are made at test time rather than kept, being megabytes of repetition.
out=$1
mkdir -p "$out" || exit 1

expect() { printf '%s\n%s\n' "$2" "$3" > "$out/$1.expect"; }

# One million uniaxial points that the one-term start reproduces closely.
awk 'BEGIN {
  n = 1000000; print "1," n ",0,0"
  for (k = 1; k <= n; k++) { l = 1 + k / 100000; printf "%.17g,%.17g\n", l - 1, 1 - l ^ -1.5 }
}' > "$out/million_points.in"
expect million_points 0 ""

# A line of 100,000 digits: a fraction that reads, and an integer beyond a double.
awk 'BEGIN { s = ""; for (k = 0; k < 100000; k++) s = s "1"; print "0,1,0,0"; print "0." s ",1" }' \
  > "$out/long_fraction.in"
expect long_fraction 0 ""
awk 'BEGIN { s = ""; for (k = 0; k < 100000; k++) s = s "9"; print "1,1,0,0"; print s ",1" }' \
  > "$out/long_integer.in"
expect long_integer 1 "ogden-fit: line 2: point 1: expected a strain within the range of a double, found '999999999999999999999999'..."

# Very long runs of white space where numbers begin, and a fault after them.
awk 'BEGIN { printf "0,1,0,0"; for (k = 0; k < 200000; k++) printf " \t\n"; print "0.1,\t\t1" }' \
  > "$out/long_white_space.in"
expect long_white_space 0 ""
awk 'BEGIN { printf "0,1,0,0"; for (k = 0; k < 500000; k++) printf "\n"; print "x" }' \
  > "$out/long_white_space_then_fault.in"
expect long_white_space_then_fault 1 "ogden-fit: line 500001: point 1: expected a number (the strain), found 'x'"
