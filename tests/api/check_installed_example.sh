#!/bin/sh
# The installed library works for a program of its own: installs the build
# to a fresh prefix, configures and builds examples/api outside the source
# tree against it, runs it on the bundled example and compares its output
# with the expected one and with what docs/library.md shows. Any step that fails fails the check, saying which.
# $1: the build folder, $2: the source tree, $3 (optional): the cmake to use.
set -eu
build=$1 source=$2 cmake=${3:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed example: $1" >&2; exit 1; }
"$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
"$cmake" -S "$source/examples/api" -B "$work/example" -DCMAKE_PREFIX_PATH="$work/prefix" \
  > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the example does not configure against the package"; }
"$cmake" --build "$work/example" > "$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "the example does not build against the package"; }
"$work/example/fit_example" "$source/examples/filled_rubber.csv" > "$work/output" ||
  fail "the example exited with status $?"
diff -u "$source/tests/api/fit_example.expected" "$work/output" >&2 ||
  fail "the example's output differs from tests/api/fit_example.expected"
# docs/library.md shows the same output, in the block after its marker line.
sed -n '/<!-- the output of fit_example/,$p' "$source/docs/library.md" |
  sed -n '3,/^```$/p' | sed '$d' > "$work/documented"
diff -u "$work/documented" "$work/output" >&2 ||
  fail "docs/library.md shows another output of the example than it prints"
echo "the installed example builds and prints the expected output"
