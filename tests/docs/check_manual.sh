#!/bin/sh
# Renders the manual page ($1) with groff's man macros and every warning on,
# and as `man -l` shows it; fails when either prints a warning or an error.
# Exits 77 (a skip) when groff or man is missing.
page=$1
if ! command -v groff > /dev/null 2>&1; then
  echo "skipped: groff is missing (Debian: groff-base)"
  exit 77
fi
warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || { echo "$warnings"; exit 1; }
if [ -n "$warnings" ]; then echo "$warnings"; exit 1; fi
if ! command -v man > /dev/null 2>&1; then
  echo "skipped: man is missing (Debian: man-db); groff rendered the page without warnings"
  exit 77
fi
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null) || { echo "$warnings"; exit 1; }
if [ -n "$warnings" ]; then echo "$warnings"; exit 1; fi
echo "the manual page renders without warnings"
