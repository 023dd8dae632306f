#!/bin/sh
# Runs the Windows build ($1, a build folder with ogden-fit.exe and
# tests/ogden_tests.exe) under Wine, beside the Linux binary ($2), from the
# source tree ($3):
# - the unit tests, without those of tools the Windows build does not run
#   (rsvg-convert, pdftoppm, librsvg, CalculiX) and of the golden files
#   (checked next);
# - every golden run, its standard output and error with CR LF read as LF:
#   exact, but for the runs listed in windows_numbers.txt, whose numbers come
#   from another pow (those must end with a report and the same status, or
#   the same refusal);
# - the hostile corpus: exit status, the start of standard error, one line
#   for a refusal and nothing on standard output;
# - the exit statuses of a closed standard output, usage, help and version;
# - file names in Greek and Chinese for FILE, a table and --plot;
# - where the chart may go: not over the file standard input reads or
#   standard output writes, not to a reserved device name, and at a drive's
#   root;
# - the numbers across platforms, on generated data sets: for every fit that
#   converges on both builds, S within one unit of its sixth significant
#   digit, the count within 5 iterations, and every constant (the report's
#   and the card's) within a relative 1e-6, one unit of its sixth printed
#   digit, or 0.0032 = sqrt(1e-5) absolute: the fit stops once its squared
#   step is below 1e-5, so two fits whose last bits differ may stop up to a
#   step apart.
# Wine's own start-up lines on standard error ("wine: ...") are not the
# program's and are left out. Needs wine; its first start is slow.
# Wine runs in a prefix of its own in the build folder, with its server and
# system processes (services, explorer, ...) started before the first run and
# kept until the end: a system process started by a run would otherwise keep
# that run's standard error open and could write into a later run's.
# A start that Wine fails (no answer to --version, unit tests that never
# reach their main) is tried again, saying so; a failed test never is.
set -u
build=$(cd "$1" && pwd)
linux=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source=$(cd "$3" && pwd)
exe="$build/ogden-fit.exe"
export WINEDEBUG=-all
export WINEPREFIX="$build/wine-prefix"
work=$(mktemp -d) || exit 1
trap 'wineserver -k > /dev/null 2>&1; rm -rf "$work"' EXIT
failed=0
fail() { echo "wine: $*" >&2; failed=1; }

wineboot -i > /dev/null 2>&1   # makes the prefix; its server then ends
wineserver -w
wineserver -p > /dev/null 2>&1   # a server that stays until the end
wineboot > /dev/null 2>&1      # the system processes, writing nowhere
# Wine starts programs: the .exe answers --version. A start that Wine fails
# is not the program's and is tried again, saying so.
for try in 1 2 3 0; do
  [ "$try" = 0 ] && { echo "wine: the program cannot be started under Wine" >&2; exit 1; }
  wine "$exe" --version 2> "$work/start.err" | tr -d '\r' | grep -q '^ogden-fit ' && break
  echo "wine: the program did not start (try $try): $(head -c 300 "$work/start.err")" >&2
  sleep 5
done

# The .exe with the arguments given, from the current folder: standard
# output to $work/out, standard error to $work/err, CR LF read as LF; the
# exit status to $work/status.
run() {
  rm -f "$work/out.raw" "$work/err.raw"
  wine "$exe" "$@" > "$work/out.raw" 2> "$work/err.raw"
  echo $? > "$work/status"
  tr -d '\r' < "$work/out.raw" > "$work/out"
  grep -v '^wine: ' "$work/err.raw" | tr -d '\r' > "$work/err"
}

echo "== unit tests"
# The unit tests into $work/unit.log, with Wine's own lines; their exit
# status to $work/unit.status.
unit_tests() {
  ( cd "$source/tests/golden" &&
    wine "$build/tests/ogden_tests.exe" --gtest_brief=1 \
      --gtest_filter='-Golden.*:Calculix.*:PlotSvg.RendersWithMarkersAndCurvesWhereTheDataAre:PlotSvg.EveryKindOfFitRendersWithBothPanels:PlotSvg.EveryKindOfFitShowsBothPanelsAsPngAndPdf:PlotLook.*' \
      > "$work/unit.raw" 2>&1; echo $? > "$work/unit.status" )
  tr -d '\r' < "$work/unit.raw" > "$work/unit.log"
}
unit_tests
# A run that never reached the tests' main is Wine's failure, not theirs:
# once more, saying so.
if ! grep -q '^Running main()' "$work/unit.log"; then
  echo "wine: the unit tests did not start (exit status $(cat "$work/unit.status")): $(head -c 300 "$work/unit.log")" >&2
  unit_tests
fi
if [ "$(cat "$work/unit.status")" != 0 ] || ! grep -q '^\[  PASSED  \]' "$work/unit.log" ||
   grep -q '^\[  FAILED  \]' "$work/unit.log"; then
  cat "$work/unit.log" >&2   # Wine's own lines too: a crash is reported only there
  fail "unit tests failed, exit status $(cat "$work/unit.status")"
fi
tail -n 1 "$work/unit.log"

echo "== golden runs"
cd "$source/tests/golden" || exit 1
for input in *.in; do
  name=${input%.in}
  if grep -q "^$name " posix_only.txt; then
    echo "wine: $name skipped: $(sed -n "s/^$name //p" posix_only.txt), not a Windows argument"
    continue
  fi
  set --
  if [ -f "$name.args" ]; then
    while IFS= read -r arg; do set -- "$@" "$arg"; done < "$name.args"
  fi
  run "$@" < "$input"
  if grep -q "^$name " windows_numbers.txt; then
    [ "$(cat "$work/status")" = "$(cat "$name.status")" ] ||
      grep -q "^$name .*another path" windows_numbers.txt ||
      fail "$name: exit status $(cat "$work/status"), expected $(cat "$name.status")"
    # A report, or for --json the document in its place.
    if [ "$(cat "$name.status")" != 1 ] && ! grep -q '^Abaqus format$' "$work/out" &&
       ! grep -q '^  "format": "ogden-fit-result/' "$work/out"; then
      fail "$name: no report"
    fi
    continue
  fi
  for part in out err status; do
    cmp -s "$work/$part" "$name.$part" ||
      fail "$name: $part differs: $(diff "$name.$part" "$work/$part" | head -n 6)"
  done
done

echo "== hostile inputs"
for input in "$source"/tests/hostile/*.in; do
  name=${input%.in}
  label=$(basename "$name")
  run < "$input"
  status=$(cat "$work/status")
  expected_status=$(sed -n 1p "$name.expect")
  expected_err=$(sed -n 2p "$name.expect")
  [ "$status" = "$expected_status" ] || fail "$label: exit status $status, expected $expected_status"
  case "$(head -n 1 "$work/err")" in
    "$expected_err"*) ;;
    *) fail "$label: standard error '$(head -c 200 "$work/err")'" ;;
  esac
  if [ "$status" = 1 ]; then
    [ -s "$work/out" ] && fail "$label: output despite the refusal"
    [ "$(wc -l < "$work/err")" = 1 ] || fail "$label: not one line on standard error"
  fi
done

echo "== exit statuses"
cd "$work" || exit 1
wine "$exe" < "$source/examples/filled_rubber.csv" >&- 2> /dev/null
[ $? = 1 ] || fail "a closed standard output is not exit status 1"
run --no-such-option < /dev/null
[ "$(cat "$work/status")" = 1 ] || fail "an unknown option is not exit status 1"
run --version < /dev/null
[ "$(cat "$work/out")" = "$("$linux" --version)" ] || fail "version '$(cat "$work/out")'"
run --help < /dev/null
"$linux" --help | cmp -s - "$work/out" || fail "the help differs"
grep -q "$(printf '\r')\$" "$work/out.raw" || fail "the report's lines do not end with CR LF"

echo "== file names of any script"
name_data="δεδομένα_数据.csv"
name_chart="διάγραμμα_图表.svg"
cp "$source/examples/filled_rubber.csv" "$work/$name_data"
cp "$source/examples/laboratory/uniaxial.csv" "$work/μονοαξονικό_单轴.csv"
run --plot "$name_chart" "$name_data"
"$linux" "$source/examples/filled_rubber.csv" | cmp -s - "$work/out" || fail "the report of '$name_data' differs"
[ -s "$work/$name_chart" ] || fail "no chart '$name_chart'"
# The same file for both: the chart's title is its base name.
"$linux" --plot "$work/linux.svg" "$work/$name_data" > /dev/null
cmp -s "$work/$name_chart" "$work/linux.svg" || fail "the chart differs from the Linux build's"
run --plot "$name_chart" "$name_chart"
[ "$(cat "$work/status")" = 1 ] || fail "the chart over itself as input is not refused"
run --uniaxial "μονοαξονικό_单轴.csv" --terms 1 --strain percent
[ "$(cat "$work/status")" = 0 ] || fail "the table '$name_data' is not read: $(cat "$work/err")"

echo "== where the chart may go"
# The input read through standard input, whose handle Wine identifies by its
# file id alone; the reserved device names, in any case and with any
# extension; a chart at a drive's root, new and then replaced.
cp "$source/examples/filled_rubber.csv" "$work/data.csv"
run --plot data.csv < data.csv
[ "$(cat "$work/status")" = 1 ] && [ ! -s "$work/out" ] &&
  [ "$(cat "$work/err")" = "ogden-fit: cannot write the plot 'data.csv': it is the input file (standard input)" ] ||
  fail "the chart over standard input's file: status $(cat "$work/status"), '$(head -c 200 "$work/err")'"
cmp -s "$work/data.csv" "$source/examples/filled_rubber.csv" || fail "standard input's file is changed"
run --plot out.svg data.csv
[ "$(cat "$work/status")" = 0 ] || fail "a chart to a new file: status $(cat "$work/status")"
wine "$exe" --plot out.svg data.csv > out.svg 2> "$work/err.raw"
[ $? = 1 ] && grep -q "^ogden-fit: cannot write the plot 'out.svg': it is standard output" "$work/err.raw" ||
  fail "the chart over standard output's file is not refused"
for device in nul.svg NUL AUX.svg con.txt Prn com1.svg LPT9.svg 'sub\nul.svg'; do
  run --plot "$device" data.csv
  upper=$(basename "$device" | sed 's/.*\\//; s/\..*//' | tr '[:lower:]' '[:upper:]')
  [ "$(cat "$work/status")" = 1 ] && [ ! -s "$work/out" ] &&
    grep -q "^ogden-fit: cannot write the plot '.*': it names the device $upper on Windows" "$work/err" ||
    fail "the device name '$device': status $(cat "$work/status"), '$(head -c 200 "$work/err")'"
done
run --plot com0.svg data.csv
[ "$(cat "$work/status")" = 0 ] && [ -s com0.svg ] || fail "com0.svg is no device name but is refused"
root_chart="$WINEPREFIX/drive_c/ogden-fit-root-chart.svg"
rm -f "$root_chart"
for attempt in new replaced; do
  run --plot 'c:\ogden-fit-root-chart.svg' data.csv
  [ "$(cat "$work/status")" = 0 ] && [ -s "$root_chart" ] ||
    fail "a $attempt chart at the drive's root: status $(cat "$work/status"), '$(head -c 200 "$work/err")'"
done
rm -f "$root_chart"

echo "== numbers across platforms"
sets=${OGDEN_WINE_SETS:-40}
awk -v sets="$sets" 'BEGIN {
  srand(17)
  for (s = 1; s <= sets; s++) {
    n = 1 + int(rand() * 4); m1 = 0.3 + rand(); a1 = 1 + rand() * 2; m2 = 0.01 * rand(); a2 = -1 - 3 * rand()
    u = 8 + int(rand() * 20); p = int(rand() * 12); e = int(rand() * 12)
    file = "set" s ".csv"; print n "," u "," p "," e > file
    split("-0.5 -1 -2", factor, " "); split(u " " p " " e, count, " "); split("5 3 2.5", top, " ")
    for (mode = 1; mode <= 3; mode++) for (k = 1; k <= count[mode]; k++) {
      l = 1 + top[mode] * k / count[mode]; f = factor[mode]
      stress = 2 * m1 / a1 * (l ^ (a1 - 1) - l ^ (f * a1 - 1)) + 2 * m2 / a2 * (l ^ (a2 - 1) - l ^ (f * a2 - 1))
      printf "%.6g,%.6g\n", l - 1, stress * (1 + 0.02 * (rand() - 0.5)) > file
    }
    close(file)
  }
}'
compared=0
for data in set*.csv; do
  "$linux" --card abaqus "$data" > linux.out 2> /dev/null
  linux_status=$?
  run --card abaqus "$data"
  [ "$linux_status" = 0 ] && [ "$(cat "$work/status")" = 0 ] || continue
  compared=$((compared + 1))
  awk -v name="$data" -v resolution=0.0032 '
    function relative(x, y) { return (x == y) ? 0 : (x - y < 0 ? y - x : x - y) / ((x < 0 ? -x : x) + (y < 0 ? -y : y)) * 2 }
    # Within one unit of the sixth significant digit of the larger.
    function sixth(x, y,   big) { big = (x < 0 ? -x : x); if ((y < 0 ? -y : y) > big) big = (y < 0 ? -y : y); return (x - y < 0 ? y - x : x - y) <= big * 1.0000001e-5 }
    FNR == 1 { file++ }
    { gsub(/[,=]/, " "); for (k = 1; k <= NF; k++) if ($k ~ /^-?[0-9.]+([eE][-+]?[0-9]+)?$/) value[file, ++count[file]] = $k
      if ($0 ~ /ANSER/) its[file] = $3 }
    /^\*/ { card[file] = FNR }
    END {
      if (count[1] != count[2]) { print name ": " count[1] " numbers against " count[2]; exit 1 }
      d = its[1] - its[2]; if (d < 0) d = -d
      if (d > 5) { print name ": count " its[1] " against " its[2]; exit 1 }
      for (k = 1; k <= count[1]; k++) {
        x = value[1, k] + 0; y = value[2, k] + 0; gap = (x - y < 0 ? y - x : x - y)
        # The count, S and e first: e, the last squared step, is left out.
        if (k == 1 || k == 3) continue
        if (k == 2 ? sixth(x, y) : (relative(x, y) <= 1e-6 || sixth(x, y) || gap <= resolution)) continue
        print name ": " value[1, k] " against " value[2, k]; exit 1
      }
    }' linux.out "$work/out" || fail "numbers of $data differ beyond the policy"
done
echo "$compared fits that converged on both compared"
[ "$compared" -ge $((sets / 2)) ] || fail "only $compared fits to compare"

[ "$failed" = 0 ] && echo "all passed under wine"
exit "$failed"
