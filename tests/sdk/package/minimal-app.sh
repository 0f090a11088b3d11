#!/usr/bin/env bash
# Installs the SDK's package from the build tree into an empty prefix, builds
# examples/minimal-app against that prefix alone, runs it and checks what it
# printed: the installed package is all another app of the studio needs. The
# example is compiled with the build's own flags, so a sanitizer build's
# libraries get a program with the same runtime.
set -euo pipefail
build=${1:?usage: minimal-app.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: minimal-app.sh BUILD_DIR SOURCE_DIR [CXX_FLAGS] [LINKER_FLAGS]}
cxx_flags=${3:-}
linker_flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for must in lib/cmake/TovikSdk/TovikSdkConfig.cmake lib/cmake/TovikSdk/TovikSdkConfigVersion.cmake include/sdk/Tovik.h \
  share/TovikSdk/content/templates/TovikCrossPromo.json share/TovikSdk/content/templates/NativeAdPanel.json \
  share/TovikSdk/content/sprites/card.png; do
  [ -e "$work/prefix/$must" ] || { echo "the package lacks $must"; exit 1; }
done
for mustnot in include/sdk/devtools include/game include/app lib/libtovik_sdk_tools.so share/TovikSdk/content/scenes; do
  [ ! -e "$work/prefix/$mustnot" ] || { echo "the package holds $mustnot, which is not the SDK's to ship"; exit 1; }
done

# A copy of the example outside the source tree, so nothing but the prefix is near it.
cp -r "$source/examples/minimal-app" "$work/app"
cmake -S "$work/app" -B "$work/app-build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/app-build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
out=$("$work/app-build/minimal-app") || { echo "$out"; echo "minimal-app failed"; exit 1; }
echo "$out"
for line in "SDK 1.0.0" "log: ADMOBINTERSTITIAL" "adcall: admob interstitial LoadAd minimal-admob-interstitial"; do
  grep -qxF "$line" <<<"$out" || { echo "missing line: $line"; exit 1; }
done
if grep -q '^error:' <<<"$out"; then echo "the example's run logged errors"; exit 1; fi
echo "minimal-app: built and ran against the installed package"
