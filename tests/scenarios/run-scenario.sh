#!/usr/bin/env bash
# Runs one console scenario: NAME.txt is the script, NAME.out the exact
# standard output expected. When NAME.err exists, the run must exit with 1 and
# its "console error:" lines must equal NAME.err; otherwise it must exit with 0.
# The run uses a fresh preferences file of its own.
set -u
bin=${1:?usage: run-scenario.sh GROUNDWORK SCENARIO.txt}
script=${2:?usage: run-scenario.sh GROUNDWORK SCENARIO.txt}
expected=${script%.txt}.out
expectedErrors=${script%.txt}.err
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --fresh --prefs "$work/prefs.json" --script "$script" >"$work/out" 2>"$work/err"
status=$?
want=0
[ -f "$expectedErrors" ] && want=1
fail() {
  echo "$1; standard error:"
  cat "$work/err"
  exit 1
}
[ $status -eq $want ] || fail "scenario exited with status $status, expected $want"
diff -u "$expected" "$work/out" || fail "standard output differs from $expected (above)"
if [ -f "$expectedErrors" ]; then
  grep '^console error:' "$work/err" >"$work/errors"
  diff -u "$expectedErrors" "$work/errors" || fail "console errors differ from $expectedErrors (above)"
fi
echo "scenario ok: $(basename "$script")"
