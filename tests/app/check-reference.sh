#!/usr/bin/env bash
# The checked-in component reference must be what the program writes now.
# Usage: check-reference.sh GROUNDWORK docs/components.md
set -u
bin=${1:?usage: check-reference.sh GROUNDWORK REFERENCE.md}
doc=${2:?usage: check-reference.sh GROUNDWORK REFERENCE.md}
out=$(mktemp)
file=$(mktemp)
trap 'rm -f "$out" "$file"' EXIT
"$bin" --reference >"$out" || { echo "groundwork --reference failed (its error lines are above)"; exit 1; }
# Written to a file (as scripts/update-reference does), it is the same text.
"$bin" --reference "$file" || { echo "groundwork --reference FILE failed"; exit 1; }
cmp -s "$out" "$file" || { echo "groundwork --reference FILE wrote another text than to standard output"; exit 1; }
if ! diff -u "$doc" "$out"; then
  echo "$doc is stale: the components' descriptions changed. Regenerate it with scripts/update-reference"
  echo "(or: groundwork --reference docs/components.md) and commit the result."
  exit 1
fi
echo "reference ok: $doc is current"
