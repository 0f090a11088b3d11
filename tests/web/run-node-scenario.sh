#!/usr/bin/env bash
# Runs one console scenario on the WebAssembly console build under Node, through the native scenario
# runner (the same script, flags and expected output). Status 77 (skipped) without a console build.
set -u
console=${1:?usage: run-node-scenario.sh GROUNDWORK-CONSOLE.js SCENARIO.txt}
script=${2:?usage: run-node-scenario.sh GROUNDWORK-CONSOLE.js SCENARIO.txt}
[ -f "$console" ] || { echo "no console build at $console (make web makes it): skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The runner starts "$bin ARGS...": a small launcher puts Node in front.
cat >"$work/groundwork" <<LAUNCH
#!/bin/sh
NODE_PATH=/usr/share/nodejs exec timeout 600 node --no-experimental-fetch "$console" "\$@"
LAUNCH
chmod +x "$work/groundwork"
exec "$here/../scenarios/run-scenario.sh" "$work/groundwork" "$script"
