#!/usr/bin/env bash
# Builds the 32-bit and the 64-bit Windows DLL (presets win32 and win64, configured where they are
# not yet) and packs both into build/vorbel-<version>-windows.zip: 32-bit/vorbel.dll and
# 64-bit/vorbel.dll and the VST 3 bundles 32-bit/vorbel.vst3 and 64-bit/vorbel.vst3, each installed
# by its tree's `vst` and `vst3` components, with the README, the licence and
# INSTALL.txt (cmake/WindowsZip.cmake). Needs the MinGW compilers of the test command's packages
# (scripts/install-dependencies.sh as root).
set -euo pipefail
cd "$(dirname "$0")/.."

staging=$(mktemp -d "${TMPDIR:-/tmp}/vorbel-zip.XXXXXX")
trap 'rm -rf "$staging"' EXIT
for preset_and_folder in win32:32-bit win64:64-bit; do
    preset=${preset_and_folder%%:*} folder=${preset_and_folder#*:}
    [ -f "build/$preset/CMakeCache.txt" ] || scripts/quietly.sh cmake --preset "$preset"
    scripts/quietly.sh cmake --build --preset "$preset" -j "$(nproc)" --target vorbel vorbel_vst3
    scripts/quietly.sh cmake --install "build/$preset" --component vst --strip \
        --prefix "$staging/$folder"
    scripts/quietly.sh cmake --install "build/$preset" --component vst3 --strip \
        --prefix "$staging/$folder"
done
scripts/quietly.sh cmake --install build/win64 --component zip-documents --prefix "$staging"
rm -f build/vorbel-*-windows.zip
VORBEL_ZIP_STAGING=$staging scripts/quietly.sh cpack --config cmake/WindowsZip.cmake -B build
echo "wrote $(ls build/vorbel-*-windows.zip)"
