#!/usr/bin/env bash
# SIGTERM and SIGINT end every console-driven run in order: a headless run
# waiting for its next command, and an offscreen run in the middle of a long
# `seconds`. Each says so in one log line, keeps what the console printed, and
# exits with the signal's status (128 + its number) within a few seconds.
set -u
bin=${1:?usage: stop-signals.sh GROUNDWORK SOURCE_DIR}
src=${2:?usage: stop-signals.sh GROUNDWORK SOURCE_DIR}
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
fails=0
# run NAME SIGNAL STATUS MODE-FLAGS...: the script's first line is printed before
# the signal comes; the run gets the signal once its output has arrived.
run() {
  local name=$1 signal=$2 want=$3
  shift 3
  mkfifo "$work/$name.in"
  "$bin" "$@" --fresh --prefs "$work/$name.json" --script - <"$work/$name.in" >"$work/$name.out" \
    2>"$work/$name.err" &
  local pid=$!
  pids+=("$pid")
  # The writer keeps standard input open: the console waits, as at a terminal.
  exec {fd}>"$work/$name.in"
  printf '%s\n' "$SCRIPT" >&$fd
  for _ in $(seq 100); do
    grep -q . "$work/$name.out" 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.3
  kill -"$signal" "$pid"
  local status=
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  exec {fd}>&-
  if [ -z "$status" ]; then
    echo "$name: still running 10 s after SIG$signal"
    fails=1
    return
  fi
  [ "$status" -eq "$want" ] || { echo "$name: exit status $status, expected $want"; fails=1; }
  grep -q "^log: stopped by SIG$signal; the run ends$" "$work/$name.err" ||
    { echo "$name: no line saying it stopped:"; cat "$work/$name.err"; fails=1; }
  grep -q "^prefs {\"check\":7" "$work/$name.out" || { echo "$name: output lost:"; cat "$work/$name.out"; fails=1; }
  grep -q '"check": *7' "$work/$name.json" || { echo "$name: preferences not kept"; fails=1; }
}
SCRIPT=$'setpref check 7\nprefs'
run headless-term TERM 143 --headless
run headless-int INT 130 --headless
SCRIPT=$'setpref check 7\nprefs\nseconds 100000'
run offscreen-term TERM 143 --offscreen --window 160x100 --content "$src/tests/fixtures/render" --scene Boxes
run offscreen-int INT 130 --offscreen --window 160x100 --content "$src/tests/fixtures/render" --scene Boxes
[ $fails -eq 0 ] && echo "stop signals: ok"
exit $fails
