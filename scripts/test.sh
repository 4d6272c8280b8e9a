#!/usr/bin/env bash
# Builds and tests everything: Linux, the 32-bit and 64-bit Windows DLLs under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

jobs=$(nproc)
# A private wine prefix, made anew, so that nothing of the machine's own leaks into the tests.
WINEPREFIX=$(mktemp -d /tmp/vorbel-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot --init >/dev/null 2>&1 || true

presets=(${VORBEL_PRESETS:-linux win32 win64})
for preset in "${presets[@]}"; do
    echo "=== $preset"
    cmake --preset "$preset" -DVORBEL_WERROR=ON >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
