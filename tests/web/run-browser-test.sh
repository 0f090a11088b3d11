#!/usr/bin/env bash
# Plays the browser build in headless Chromium (browser-test.mjs): serves build/web/ cross-origin isolated
# and the studio's sample site with CORS, each on a free loopback port, as make serve-web does.
# Status 77 (skipped) while there is no browser build.
set -u
web=${1:?usage: run-browser-test.sh WEB-DIR STUDIO-SERVER SHOTS-DIR}
server=${2:?usage: run-browser-test.sh WEB-DIR STUDIO-SERVER SHOTS-DIR}
shots=${3:?usage: run-browser-test.sh WEB-DIR STUDIO-SERVER SHOTS-DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$web/groundwork.js" ] || { echo "no browser build in $web (make web makes it): skipped"; exit 77; }
modules=$root/build/web-deps/node/node_modules
[ -d "$modules/puppeteer-core" ] && [ -x /usr/bin/chromium ] ||
  { echo "no chromium or puppeteer-core (scripts/install-web-deps installs them)"; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
start() { # start NAME DIR FLAGS...: prints the base URL
  local name=$1 dir=$2
  shift 2
  "$server" "$dir" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  for _ in $(seq 100); do
    base=$(sed -n 's/^serving //p' "$work/$name.out")
    [ -n "$base" ] && return 0
    sleep 0.1
  done
  echo "the $name server did not start:"; cat "$work/$name.err"; exit 1
}
start page "$web" --isolate
page=$base
start studio "$root/content/studio-web" --cors
studio=$base
mkdir -p "$shots"
GW_NODE_MODULES=$modules node "$root/tests/web/browser-test.mjs" "$page/index.html" "$studio" "$shots"
