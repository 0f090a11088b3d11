#!/usr/bin/env bash
# Checks that the skeleton level shown in the designers' guide is, byte for
# byte, the file its scenario plays: the ```json block that follows the line
# "<!-- skeleton: FILE -->" in DOC must equal FILE.
set -u
doc=${1:?usage: skeleton-in-doc.sh DOC FILE}
file=${2:?usage: skeleton-in-doc.sh DOC FILE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v marker="<!-- skeleton: $(basename "$file") -->" '
  $0 == marker { found = 1; next }
  found == 1 && $0 == "```json" { found = 2; next }
  found == 1 { exit 2 }
  found == 2 && $0 == "```" { exit 0 }
  found == 2 { print }
  END { if (found != 2) exit 2 }' "$doc" >"$work/block"
status=$?
[ $status -eq 0 ] || { echo "$doc: no \`\`\`json block after <!-- skeleton: $(basename "$file") -->"; exit 1; }
diff -u "$file" "$work/block" || { echo "the skeleton in $doc differs from $file (above)"; exit 1; }
echo "skeleton ok: $doc shows $file"
