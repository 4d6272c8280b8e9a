#!/bin/sh
# The LV2 build live, as the README runs it: Debian's jalv hosts it as a JACK client on the JACK
# server of the jack_sync fixture (in sync mode, so that each cycle waits for every client). A
# JACK client plays the bundled example, after a quarter second of silence, into jalv's audio
# input and records its MIDI output. Every note message that vorbel-render places on a sample for
# the same file and settings must arrive, in the same order, within one sample of that place:
# once with the settings as controls on jalv's command line, once with a preset that comes with
# the plug-in, chosen in jalv's console.
#
# Usage: jack_server.sh run STATE sh jalv_test.sh LV2-BUNDLE VORBEL-RENDER JACK-PLAY-RECORD
# With VORBEL_DEVICE=trigger the bundle is the drum trigger's: its note as a control, then its
# kick preset.
# The server runs at the example's rate, 44.1 kHz. Where jalv or JACK cannot run, the test is
# unavailable (tests/support/unavailable.sh).

bundle=$(readlink -f "$1")
render=$2
play_record=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/..
examples=$tests/../examples
. "$tests/host/real_host.sh"
client=vorbel-jalv
# The bundle is named as its plug-in's URI ends.
uri=https://vorbel.invalid/lv2/$(basename "$bundle" .lv2)
if [ "${VORBEL_DEVICE:-converter}" = trigger ]; then
    # Note 40 (row 10, from 0 to 127) at the kit's settings; the kick preset sends note 36.
    settings="10=0.31496063"
    controls="-c note=40"
    preset=kick preset_ready="note = 36.000000"
else
    # Note mode with a silent oscillator, as host values for vorbel-render and in the units of
    # the LV2 controls for jalv; the level gate sends notes on channel 10.
    settings="2=1,26=0"
    controls="-c status_msg=4 -c lfo_amp=0"
    preset=level-gate preset_ready="midi_channel = 10.000000"
fi

command -v jalv >/dev/null || unavailable "jalv is not installed (Debian package jalv)"
command -v jack_lsp >/dev/null || unavailable "jack_lsp is not installed (Debian package jack-example-tools; jackd2 up to Debian 12)"
command -v sox >/dev/null || unavailable "sox is not installed (Debian package sox)"
[ "$VORBEL_JACK_STATUS" = running ] || unavailable "no JACK server: $VORBEL_JACK_STATUS"

work=$(mktemp -d /tmp/vorbel-jalv.XXXXXX)
jalv_pid=
# stop_jalv TRIES: ends jalv at the end of its input, then after TRIES tenths of a second with a
# signal. jalv that a signal interrupts while it takes leave of the server waits for an answer
# that never comes, so the signal is the last resort and the one that cannot be caught follows.
stop_jalv() {
    exec 3>&-
    tries=0
    while kill -0 "$jalv_pid" 2>/dev/null && [ $tries -lt "$1" ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill "$jalv_pid" 2>/dev/null && sleep 1
    kill -KILL "$jalv_pid" 2>/dev/null
    wait "$jalv_pid" 2>/dev/null
    jalv_pid=
}
cleanup() {
    [ -z "$jalv_pid" ] || stop_jalv 0
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Only the bundle under test.
LV2_PATH=$(dirname "$bundle")
export LV2_PATH

sh "$examples/make-example-recording.sh" "$work/example.wav" || exit 1
sox "$work/example.wav" "$work/input.wav" pad 0.25 0 || exit 1
rate=$(soxi -r "$work/input.wav")

# play_through_jalv WHAT [OPTION...]: starts jalv with the options, sends it the console commands
# of $console, waits until its controls read $ready (when not empty), plays the input through it
# and compares its note messages with $work/wanted.txt. jalv reads commands from its standard
# input and ends at its end, so the input stays open meanwhile.
play_through_jalv() {
    what=$1
    shift
    rm -f "$work/commands" "$work/jalv.txt"
    mkfifo "$work/commands"
    # Line by line, so that what it prints shows while it runs.
    stdbuf -oL jalv -n $client "$@" "$uri" <"$work/commands" \
        >"$work/jalv.log" 2>&1 &
    jalv_pid=$!
    exec 3>"$work/commands"

    # The console takes commands once the plug-in runs, so they follow its ports.
    waited=0
    sent=
    until [ -n "$sent" ] && { [ -z "$ready" ] || grep -qx "$ready" "$work/jalv.log"; }; do
        if [ -z "$sent" ] && jack_lsp 2>/dev/null | grep -qx "$client:midi_out"; then
            [ -z "$console" ] || printf '%s\ncontrols\n' "$console" >&3
            sent=yes
        fi
        if [ $waited -ge 100 ] || ! kill -0 "$jalv_pid" 2>/dev/null; then
            echo "FAILED: jalv did not offer its ports$([ -z "$ready" ] || echo " or $ready") $what; it said:"
            tail -n 20 "$work/jalv.log"
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done

    if ! timeout -k 5 60 "$play_record" "$work/input.wav" "$work/jalv.txt" "$client:input" \
        "$client:midi_out"; then
        echo "FAILED: playing through jalv $what; jalv said:"
        tail -n 20 "$work/jalv.log"
        exit 1
    fi
    stop_jalv 100
    note_placement_compare "$work/jalv.txt" "from jalv $what" 1 exact || exit 1
}

note_placement_expected "$settings" || exit 1
console=
ready=
# shellcheck disable=SC2086
play_through_jalv "with controls" $controls

# jalv's controls show the preset once it is on; jalv applies a preset only after "presets" has
# loaded them.
note_placement_expected "" --preset $preset || exit 1
console="presets
preset $uri/preset-$preset"
ready=$preset_ready
play_through_jalv "with the preset $preset"
