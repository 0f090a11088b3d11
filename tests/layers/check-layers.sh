#!/usr/bin/env bash
# Fails when a layer includes what it must not: game/ and sdk/ never see SDL,
# OpenGL, Bullet or curl; sdk/ never includes game/; platform/ includes neither.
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
[ $status -eq 0 ] && echo "layers: ok"
exit $status
