#!/bin/sh
# Runs the Python module's tests in folder $2 with pytest on interpreter $1;
# exits 77 (a skip) with a message when that interpreter lacks pytest or NumPy.
python=$1
tests=$2
if ! "$python" -c 'import pytest, numpy' 2>/dev/null; then
  echo "skipped: the module's tests need pytest and NumPy for $python" \
       "(Debian: apt-get install python3-pytest python3-numpy)"
  exit 77
fi
exec "$python" -m pytest -q -p no:cacheprovider "$tests"
