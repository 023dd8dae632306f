#!/bin/sh
# The folders' layers hold: no module reaches another folder's header by a
# path of its own, a model module that includes the fit's header does not
# build, and one that includes the input's header does.
# $1: the build folder, $2: the sources' src folder.
build=$1 src=$2
if grep -rn '#include "[^"]*/' "$src"; then
  echo "an include above names a path: each folder's headers are named alone"
  exit 1
fi
if ! cmake --build "$build" --target layering_right_way > right.log 2>&1; then
  cat right.log; echo "the right-way include did not build"; exit 1
fi
if cmake --build "$build" --target layering_wrong_way > wrong.log 2>&1; then
  echo "the wrong-way include built: the layers are not enforced"; exit 1
fi
grep -q 'ogden_fit.h' wrong.log || { cat wrong.log; echo "it failed for another reason"; exit 1; }
echo "layers hold"
