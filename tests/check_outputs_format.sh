#!/bin/sh
# The outputs only format: no function of the output folder's library calls
# into the model, the fit or the analysis, beyond the one that names the
# error measure. $1: the build folder's src folder (the libraries), $2: nm.
libs=$1 nm=${2:-nm}
command -v "$nm" > /dev/null || { echo "SKIP: needs nm (binutils)"; exit 77; }
allowed='^ogden::measure_name'  # the name of a measure: text, not numerics
for layer in model fit analysis; do
  "$nm" -C --defined-only "$libs/libogden_$layer.a" | awk '$2 == "T" { $1 = ""; $2 = ""; print substr($0, 3) }'
done | sort -u > lower_functions
"$nm" -C --undefined-only "$libs/libogden_output.a" | awk '{ $1 = ""; print substr($0, 2) }' |
  sort -u > output_calls
calls=$(comm -12 lower_functions output_calls | grep -v "$allowed")
if [ -n "$calls" ]; then
  echo "the output folder calls numerics of the folders below it:"
  echo "$calls"
  exit 1
fi
echo "the outputs call no numerics of the model, the fit or the analysis"
