#!/usr/bin/env bash
# Converts a generated one-hour 48 kHz stereo 16-bit WAV with vorbel-render (controller mode,
# the defaults, the file in the page cache) and, in the same run, lets the plug-in alone process
# the same samples, decoded into memory beforehand (bench/plugin_floor.cpp): the floor of one
# thread. Prints both times, their ratio and whether both wrote the same MIDI file. The aim: at
# most 1.1 times the floor, and the same file.
#
# The recording is noise bursts over a quiet bed, so that the plug-in has hits to follow; the
# second channel differs from the first, so that reading the wrong one shows.
#
# Usage: bench/render_floor_benchmark.sh [BUILD_FOLDER]     (default: build/linux)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/linux}
tool=$build/tools/vorbel-render
floor=$build/bench/plugin_floor
plugin=$build/vorbel.so
rounds=3

# shellcheck source=bench/render_tool_common.sh
. "$root/bench/render_tool_common.sh"
[ -x "$floor" ] || fail "$floor: not built; build the linux preset (VORBEL_BENCHMARKS) first"
recording=$work/hour.wav

echo "generating one hour of 48 kHz stereo in $work ..."
sox -R -n -r 48000 -c 1 -b 16 "$work/burst.wav" synth 0.05 noise fade 0 0.05 0.04 pad 0 0.45
sox -R -n -r 48000 -c 1 -b 16 "$work/bed.wav" synth 0.5 pinknoise vol 0.02
sox -R -m "$work/burst.wav" "$work/bed.wav" "$work/beat.wav"
sox -R "$work/beat.wav" "$work/left.wav" repeat 7199
sox -R "$work/left.wav" "$work/right.wav" reverse
sox -R -M "$work/left.wav" "$work/right.wav" -b 16 "$recording"
rm "$work"/burst.wav "$work"/bed.wav "$work"/beat.wav "$work"/left.wav "$work"/right.wav
# Into the page cache, so that neither measurement pays for the first read from disk.
cat "$recording" >/dev/null

smaller() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'
}

best_floor=""
best_tool=""
for round in $(seq "$rounds"); do
    floor_seconds=$("$floor" "$plugin" "$recording" "$work/floor.mid")
    read -r tool_seconds _ < <(measure "$tool" "$recording" -o "$work/hour.mid")
    echo "round $round: the plug-in alone $floor_seconds s, vorbel-render $tool_seconds s"
    best_floor=$(smaller "$floor_seconds" "$best_floor")
    best_tool=$(smaller "$tool_seconds" "$best_tool")
done

echo
echo "input          one hour, stereo, 48 kHz, 16-bit WAV, $(du -m "$recording" | cut -f1) MB; $(nproc) cores"
echo "plug-in alone  $best_floor s (best of $rounds; the samples decoded beforehand)"
echo "vorbel-render  $best_tool s (best of $rounds; reading, decoding and writing included)"
awk -v t="$best_tool" -v f="$best_floor" 'BEGIN {
    printf "ratio          %.3f times the plug-in alone (aim: at most 1.1)\n", t / f
}'
if cmp -s "$work/floor.mid" "$work/hour.mid"; then
    echo "output         the same MIDI file ($(du -k "$work/hour.mid" | cut -f1) KB)"
else
    echo "output         DIFFERS from the plug-in's own"
    exit 1
fi
