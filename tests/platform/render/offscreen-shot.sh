#!/usr/bin/env bash
# An offscreen run of the game: the console drives the frames, `shot` writes a
# PNG of the frame, and the console's output is what a headless run prints.
set -u
bin=${1:?usage: offscreen-shot.sh GROUNDWORK SOURCE_DIR}
src=${2:?usage: offscreen-shot.sh GROUNDWORK SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 3\nshot %s/frame.png\nactive RedBox\n' "$work" >"$work/script.txt"
"$bin" --offscreen --window 320x200 --fresh --prefs "$work/prefs.json" --content "$src/tests/fixtures/render" \
  --scene Boxes --script "$work/script.txt" >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; cat "$work/err"; exit 1; }
[ "$(cat "$work/out")" = "active RedBox = true" ] || { echo "unexpected output:"; cat "$work/out"; exit 1; }
# A PNG of 320 x 200: the signature, then the IHDR's width and height.
[ "$(head -c 8 "$work/frame.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; exit 1; }
[ "$(head -c 24 "$work/frame.png" | tail -c 8 | od -An -tx1 | tr -d ' \n')" = "00000140000000c8" ] || {
  echo "not 320 x 200"
  exit 1
}
echo "offscreen shot: ok"
