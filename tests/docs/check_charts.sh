#!/bin/sh
# The charts in docs/images are what the binary ($1) draws today, run from
# the source tree ($2): the bundled example's as SVG, PNG and PDF, and the
# uniaxial-only fit's and the fit of planar weight 0 as SVG, byte for byte
# (the PNG and the PDF are the same bytes for the same input with the fonts
# .ci/run installs). With a third
# argument "update", writes them there instead. A build that writes SVG only
# checks the SVGs and then skips the rest, saying so (exit status 77).
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd)
mode=${3:-check}
images=$source/docs/images
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
# chart NAME ARGS...: draws docs/images/NAME with ARGS, then checks or writes it.
chart() {
  name=$1
  shift
  if ! (cd "$source" && "$binary" --plot "$work/$name" "$@" > /dev/null 2> "$work/err"); then
    echo "$name: the run failed: $(cat "$work/err")" >&2
    failed=1
  elif [ "$mode" = update ]; then
    cp "$work/$name" "$images/$name"
  elif ! cmp -s "$work/$name" "$images/$name"; then
    echo "$name: differs from docs/images/$name (tests/docs/check_charts.sh BINARY . update)" >&2
    failed=1
  fi
}
chart filled_rubber_fit.svg --units MPa examples/filled_rubber.csv
chart uniaxial_only_fit.svg --global --units MPa tests/golden/uniaxial_only_global.in
chart planar_weight_zero_fit.svg --weights 1,0,1 --units MPa examples/filled_rubber.csv
"$binary" --plot "$work/probe.png" "$source/examples/filled_rubber.csv" > /dev/null \
  2> "$work/probe.err"
if ! grep -q 'writes SVG charts only' "$work/probe.err"; then
  chart filled_rubber_fit.png --units MPa examples/filled_rubber.csv
  chart filled_rubber_fit.pdf --units MPa examples/filled_rubber.csv
elif [ "$failed" = 0 ]; then
  echo "skipped: this build writes SVG charts only; the PNG and PDF are not checked"
  exit 77
fi
[ "$failed" = 0 ] && echo "the charts in docs/images are current"
exit $failed
