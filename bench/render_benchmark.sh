#!/usr/bin/env bash
# Renders a generated one-hour mono 44.1 kHz WAV with vorbel-render into a MIDI file and, in the
# same run, reads the same file with sox (sox FILE -n); prints both times, their ratio and the
# tool's peak memory. The aim: at most twice sox's time, under 50 MB.
#
# Usage: bench/render_benchmark.sh [BUILD_FOLDER]     (default: build/linux)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/linux}
tool=$build/tools/vorbel-render
rounds=3

# shellcheck source=bench/render_tool_common.sh
. "$root/bench/render_tool_common.sh"
recording=$work/hour.wav

echo "generating one hour of audio in $work ..."
# A tone that swells and fades twice a second, so that the plug-in has a level to follow.
sox -R -n -r 44100 -c 1 -b 16 "$recording" synth 3600 sine 220 tremolo 2 90
# Into the page cache, so that neither measurement pays for the first read from disk.
cat "$recording" >/dev/null

# The smaller of two times, the second of which may still be empty.
smaller() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'
}

best_sox=""
best_tool=""
peak=0
for round in $(seq "$rounds"); do
    read -r sox_seconds _ < <(measure sox "$recording" -n)
    read -r tool_seconds tool_peak < <(measure "$tool" "$recording" -o "$work/hour.mid")
    echo "round $round: sox $sox_seconds s, vorbel-render $tool_seconds s"
    best_sox=$(smaller "$sox_seconds" "$best_sox")
    best_tool=$(smaller "$tool_seconds" "$best_tool")
    peak=$(( tool_peak > peak ? tool_peak : peak ))
done

echo
echo "input          one hour, mono, 44.1 kHz, 16-bit WAV, $(du -m "$recording" | cut -f1) MB"
echo "sox FILE -n    $best_sox s (best of $rounds)"
echo "vorbel-render  $best_tool s (best of $rounds), $(du -k "$work/hour.mid" | cut -f1) KB of MIDI"
awk -v t="$best_tool" -v s="$best_sox" -v p="$peak" 'BEGIN {
    printf "ratio          %.2f times sox (aim: at most 2)\n", t / s
    printf "peak memory    %.1f MB (aim: under 50)\n", p / 1024
}'
grep -E "^messages" "$work/stdout" | sed 's/^messages   /messages       /'
