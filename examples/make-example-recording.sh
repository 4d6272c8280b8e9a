#!/bin/sh
# Makes the bundled example recording: eight seconds of a drum loop with a plucked bass line,
# four bars at 120 beats per minute, mono at 44.1 kHz. Built from sox's synthesizer alone, in
# repeatable mode, so every run gives the same file.
#
# Usage: examples/make-example-recording.sh OUTPUT.wav
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTPUT.wav" >&2
    exit 2
fi
output=$1
command -v sox >/dev/null || { echo "$0: needs sox (Debian package sox)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# One sound: its name, then sox's synthesizer arguments.
sound() {
    name=$1
    shift
    sox -R -n -r 44100 -c 1 -b 16 "$work/$name.wav" "$@"
}
sound kick synth 0.30 sine 160:45 fade q 0.002 0.30 0.26 gain -2
sound snare synth 0.22 noise gain -6 lowpass 6000 highpass 300 fade q 0.001 0.22 0.20
sound hat synth 0.06 noise gain -14 highpass 8000 fade q 0.001 0.06 0.05
for note in E2 G2 A2 B2 D3; do
    sound "bass-$note" synth 0.45 pluck "$note" fade q 0.005 0.45 0.30 gain -4
done

# One hit: name and start in sixteenths (0.125 s each) from the top of the loop.
parts=""
count=0
hit() {
    count=$((count + 1))
    sox -R "$work/$1.wav" "$work/part-$count.wav" pad "$(awk "BEGIN { print $2 * 0.125 }")"
    parts="$parts $work/part-$count.wav"
}

for bar in 0 1 2 3; do
    top=$((bar * 16))
    hit kick $top
    hit kick $((top + 8))
    [ $bar -ge 2 ] && hit kick $((top + 10))
    hit snare $((top + 4))
    hit snare $((top + 12))
    [ $bar -eq 3 ] && hit snare $((top + 15))
    for eighth in 0 2 4 6 8 10 12 14; do
        hit hat $((top + eighth))
    done
done
step=0
for note in E2 E2 G2 E2 A2 G2 B2 D3 E2 E2 G2 E2 A2 B2 D3 B2; do
    hit "bass-$note" $((step * 4 + 2))
    step=$((step + 1))
done

# Mixed at half level rather than divided by the number of inputs, as sox would; the last bass
# note rings past the eighth second, so trimming gives exactly eight.
inputs=""
for part in $parts; do
    inputs="$inputs -v 0.5 $part"
done
# shellcheck disable=SC2086
sox -R -m $inputs "$work/mix.wav"
sox -R "$work/mix.wav" -b 16 "$output" trim 0 8 norm -1
