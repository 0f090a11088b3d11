#!/usr/bin/env bash
# --exit-after-first-frame ends a headless and an offscreen run once their first
# frame is done, with status 0 and one line saying how long the start took, phase
# by phase, without reading the script.
set -u
bin=${1:?usage: first-frame.sh GROUNDWORK}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
n='[0-9]+\.[0-9]{3} s'
check() {
  local name=$1 want=$2
  shift 2
  # A script that would fail, were it read.
  echo "nosuchcommand" | timeout 60 "$bin" "$@" --fresh --prefs "$work/$name.json" --exit-after-first-frame \
    >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  # Without offscreen OpenGL the run goes on headless, and says so: then it has no window phases.
  if grep -q "^error: no window" "$work/$name.err"; then want=$headless; fi
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name: status $status"; cat "$work/$name.err"; fails=$((fails + 1)); return
  fi
  if ! grep -Eqx "$want" "$work/$name.out" || [ "$(wc -l <"$work/$name.out")" -ne 1 ]; then
    echo "FAIL $name: standard output is not one line like \"$want\":"; cat "$work/$name.out"; fails=$((fails + 1))
  fi
}
headless="first frame: $n after main \(run $n, frame $n\)"
check headless "$headless" --headless
check offscreen "first frame: $n after main \(window $n, renderer $n, run $n, frame $n\)" --offscreen
[ $fails -eq 0 ] && echo "first-frame: ok"
exit $((fails > 0))
