#!/usr/bin/env bash
# Plants one violation at a time in an empty tree and fails unless the layer
# check (the script given) refuses each; a clean tree must pass.
set -u
check=${1:?usage: check-detects.sh CHECK_SCRIPT}
status=0
plant() { # FILE LINE: a tree holding only that line in that file must fail the check
  local d
  d=$(mktemp -d)
  mkdir -p "$d/game" "$d/sdk" "$d/platform" "$d/app" "$(dirname "$d/$1")"
  printf '%s\n' "$2" >"$d/$1"
  if "$check" "$d" >/dev/null; then
    echo "not caught: $1: $2"
    status=1
  fi
  rm -rf "$d"
}
plant game/x.cpp '#include <curl/curl.h>'
plant sdk/x.cpp '#include "game/flow/GameManager.h"'
plant platform/x.cpp '#include "sdk/Tovik.h"'
plant game/x.cpp '#include "sdk/mediation/TovikSdk.h"'
plant app/x.h '#include "sdk/settings/TovikSettings.h"'
plant examples/minimal-app/main.cpp '#include "sdk/promo/CrossPromo.h"'
plant sdk/promo/x.h '#include <pugixml.hpp>'
plant sdk/promo/x.h 'void walk(const pugi::xml_node& n);'
plant sdk/x.h '#include <nlohmann/json.hpp>'
d=$(mktemp -d)
mkdir -p "$d/game" "$d/sdk" "$d/platform" "$d/app"
echo '#include "sdk/Tovik.h"' >"$d/game/x.cpp"
echo '#include <pugixml.hpp>' >"$d/sdk/x.cpp"
"$check" "$d" >/dev/null || { echo "a clean tree was refused"; status=1; }
rm -rf "$d"
[ $status -eq 0 ] && echo "the layer check catches every planted violation"
exit $status
