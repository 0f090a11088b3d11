#!/usr/bin/env bash
# Runs one console scenario: NAME.txt is the script, NAME.out the exact
# standard output expected. The run uses a fresh preferences file of its own;
# a console error (exit status 1) fails the scenario.
set -u
bin=${1:?usage: run-scenario.sh GROUNDWORK SCENARIO.txt}
script=${2:?usage: run-scenario.sh GROUNDWORK SCENARIO.txt}
expected=${script%.txt}.out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --fresh --prefs "$work/prefs.json" --script "$script" >"$work/out" 2>"$work/err"
status=$?
if [ $status -ne 0 ]; then
  echo "scenario exited with status $status; standard error:"
  cat "$work/err"
  exit 1
fi
if ! diff -u "$expected" "$work/out"; then
  echo "standard output differs from $expected (above); standard error:"
  cat "$work/err"
  exit 1
fi
echo "scenario ok: $(basename "$script")"
