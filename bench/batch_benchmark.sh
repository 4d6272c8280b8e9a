#!/usr/bin/env bash
# Converts a batch of one-hour mono recordings with vorbel-render on several cores and, in the
# same run, one of them alone; prints both times, the batch's time against the ideal (one file's
# time x files / workers) and the peak memory of both runs. The aim: at most 1.25 times the
# ideal, and the batch's memory that of its workers, not of its hours of audio. Each file is one
# worker's from start to end, so where the files do not divide evenly among the workers (16 on
# 15 cores) the batch needs whole rounds; that bound is printed as well.
#
# The recording is the drum pattern of the presets' tests (hydrogen-drumkits samples, or the
# bundled example where they are missing) repeated for an hour, 16-bit at 44.1 kHz (318 MB).
# The batch's files are hard links to it, so they cost no disk and all come from the page cache
# alike.
#
# Given a BASELINE_FOLDER (another build, of an earlier version, say), the same batch runs with
# its vorbel-render as well, in the same run, and the batch's time is set against it.
#
# Usage: bench/batch_benchmark.sh [BUILD_FOLDER [FILES [WORKERS [BASELINE_FOLDER]]]]
#        (defaults: build/linux, 16, the number of cores, none)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/linux}
files=${2:-16}
workers=${3:-$(nproc)}
baseline=${4:-}
tool=$build/tools/vorbel-render

# shellcheck source=bench/render_tool_common.sh
. "$root/bench/render_tool_common.sh"

echo "generating one hour of drums in $work ..."
if ! python3 "$root/tests/tools/drum_pattern.py" "$work/pattern.wav" >/dev/null 2>&1; then
    "$root/examples/make-example-recording.sh" "$work/pattern.wav"
fi
length=$(soxi -D "$work/pattern.wav")
repeats=$(awk -v l="$length" 'BEGIN { print int(3600 / l) }')
sox "$work/pattern.wav" -b 16 "$work/hour.wav" repeat "$repeats" trim 0 3600
mkdir "$work/batch" "$work/midi"
for i in $(seq "$files"); do
    ln "$work/hour.wav" "$work/batch/hour-$i.wav"
done
# Into the page cache, so that neither measurement pays for the first read from disk.
cat "$work/hour.wav" >/dev/null

read -r one_seconds one_peak < <(measure "$tool" "$work/hour.wav" -o "$work/one.mid")
read -r batch_seconds batch_peak < <(measure "$tool" "$work"/batch/*.wav -d "$work/midi" \
    -j "$workers")
total=$(grep -E "^total" "$work/stdout")
if [ -n "$baseline" ]; then
    rm -rf "$work/midi" && mkdir "$work/midi"
    read -r baseline_seconds _ < <(measure "$baseline/tools/vorbel-render" "$work"/batch/*.wav \
        -d "$work/midi" -j "$workers")
fi

echo
megabytes() {
    awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}
load=$(cut -d' ' -f1 /proc/loadavg)
echo "input          $files x one hour, mono, 44.1 kHz, 16-bit WAV; $(nproc) cores, load $load"
echo "one file       $one_seconds s, peak memory $(megabytes "$one_peak") MB"
echo "batch          $batch_seconds s with -j $workers, peak memory $(megabytes "$batch_peak") MB"
awk -v b="$batch_seconds" -v o="$one_seconds" -v f="$files" -v w="$workers" 'BEGIN {
    lanes = w < f ? w : f
    ideal = o * f / lanes
    rounds = int((f + lanes - 1) / lanes)
    printf "ideal          %.2f s (one file x %d / %d)\n", ideal, f, lanes
    printf "ratio          %.2f times the ideal (aim: at most 1.25)\n", b / ideal
    # A file is converted by one worker from start to end, so the batch takes whole rounds.
    printf "whole files    %.2f s (one file x %d rounds of %d), ratio %.2f\n", o * rounds,
        rounds, lanes, b / (o * rounds)
}'
echo "$total"
if [ -n "$baseline" ]; then
    awk -v b="$batch_seconds" -v s="$baseline_seconds" -v f="$baseline" 'BEGIN {
        printf "baseline       %.2f s with %s; the batch takes %.3f times that\n", s, f, b / s
    }'
fi
