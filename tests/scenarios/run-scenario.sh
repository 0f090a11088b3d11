#!/usr/bin/env bash
# Runs one console scenario: NAME.txt is the script, NAME.out the exact
# standard output expected. When NAME.err exists, the run must exit with 1 and
# its "console error:" lines must equal NAME.err; otherwise it must exit with 0.
# The run uses a fresh preferences file of its own. A line "# flags: ..." in
# the script adds command-line flags (shell words) to the run. A line
# "# server: DIR" starts the studio web server on DIR for the run, on a free
# loopback port; "{{BASE}}" in the flags stands for its base URL, and the
# base URL in the output is written back as "{{BASE}}" before comparing.
set -u
# With --by-hand first, the flags line is left to the program, as when a
# person runs the script by hand: the output must be the same.
byHand=
[ "${1:-}" = --by-hand ] && byHand=1 && shift
bin=${1:?usage: run-scenario.sh [--by-hand] GROUNDWORK SCENARIO.txt [STUDIO-SERVER]}
script=${2:?usage: run-scenario.sh GROUNDWORK SCENARIO.txt [STUDIO-SERVER]}
server=${3:-}
expected=${script%.txt}.out
expectedErrors=${script%.txt}.err
work=$(mktemp -d)
spid=
cleanup() {
  [ -n "$spid" ] && kill "$spid" 2>/dev/null && wait "$spid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
base=
site=$(sed -n 's/^# server: //p' "$script" | head -n 1)
if [ -n "$site" ]; then
  [ -n "$server" ] || { echo "scenario needs the studio server, and none was given"; exit 1; }
  "$server" "$site" >"$work/server.out" 2>"$work/server.err" &
  spid=$!
  for _ in $(seq 100); do
    base=$(sed -n 's/^serving //p' "$work/server.out")
    [ -n "$base" ] && break
    sleep 0.1
  done
  [ -n "$base" ] || { echo "the studio server did not start:"; cat "$work/server.err"; exit 1; }
fi
flags=()
line=$(sed -n 's/^# flags: //p' "$script" | head -n 1)
line=${line//\{\{BASE\}\}/$base}
[ -n "$line" ] && [ -z "$byHand" ] && eval "flags=($line)"
"$bin" --headless --fresh --prefs "$work/prefs.json" "${flags[@]}" --script "$script" >"$work/out" 2>"$work/err"
status=$?
if [ -n "$base" ]; then
  sed -i "s|$base|{{BASE}}|g" "$work/out" "$work/err"
fi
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
