#!/usr/bin/env bash
# Builds the Linux preset's plug-ins and tools (everything that the README's install lines and the
# Debian package copy), makes the bundled example recording and converts it: prints the summary
# and writes the .mid and the .svg next to the recording.
# Arguments are passed on to vorbel-render, for example --set "status msg=note" or --dump.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh example

scripts/quietly.sh cmake --preset linux
scripts/quietly.sh cmake --build --preset linux -j "$(nproc)" --target vorbel_installable

build=build/linux
out="$build/example"
mkdir -p "$out"
examples/make-example-recording.sh "$out/drum-loop.wav"
"$build/tools/vorbel-render" "$out/drum-loop.wav" -o "$out/drum-loop.mid" \
    --plot "$out/drum-loop.svg" "$@"
