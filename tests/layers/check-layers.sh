#!/usr/bin/env bash
# Fails when a layer includes what it must not: game/ and sdk/ never see SDL,
# OpenGL, Bullet or curl; sdk/ never includes game/; platform/ includes neither.
# The SDK is used through its public header alone: game/, app/ and examples/
# include sdk/Tovik.h and no other SDK header, and no SDK header shows a
# library's types (an app that takes the SDK gets no parser or JSON library).
set -u
root=${1:?usage: check-layers.sh SOURCE_DIR}
cd "$root" || exit 2
status=0
report() {
  local what=$1 hits=$2
  if [ -n "$hits" ]; then
    echo "layer violation: $what"
    echo "$hits"
    status=1
  fi
}
engine='#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|GL/|epoxy/|glad/|btBullet|Bullet|bullet/|LinearMath/|BulletCollision/|BulletDynamics/|curl/)'
report "game/ or sdk/ includes an engine library" "$(grep -rnE "$engine" game sdk 2>/dev/null)"
report "sdk/ includes game/" "$(grep -rnE '#[[:space:]]*include[[:space:]]*"game/' sdk 2>/dev/null)"
report "platform/ includes game/ or sdk/" "$(grep -rnE '#[[:space:]]*include[[:space:]]*"(game|sdk)/' platform 2>/dev/null)"
report "game/, app/ or examples/ include an SDK header other than sdk/Tovik.h" \
  "$(grep -rnE '#[[:space:]]*include[[:space:]]*"sdk/' game app examples 2>/dev/null | grep -vE '"sdk/Tovik\.h"')"
library='(#[[:space:]]*include[[:space:]]*<(pugixml|nlohmann/|curl/|SDL|GL/|epoxy/|glm/|btBullet|stb/|png\.h|turbojpeg))|(\b(pugi|nlohmann|glm)::)'
report "an SDK header shows a library's types" "$(grep -rnE "$library" --include='*.h' sdk 2>/dev/null)"
[ $status -eq 0 ] && echo "layers: ok"
exit $status
