#!/bin/sh
# The LV2 build live, as the README runs it: Debian's jalv hosts it as a JACK client on a JACK
# server of the test's own. A JACK client plays the bundled example, after a quarter second of
# silence, into jalv's audio input and records its MIDI output. Every note message that
# vorbel-render places on a sample for the same file and settings must arrive, in the same order,
# within one sample of that place.
#
# Usage: jalv_test.sh LV2-BUNDLE VORBEL-RENDER JACK-PLAY-RECORD
# Exits 77 (skipped) where jalv or JACK cannot run, except under CI=true, where that fails.

bundle=$(readlink -f "$1")
render=$2
play_record=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../host/real_host.sh"
examples=$here/../../examples
rate=44100
period=1024
client=vorbel-jalv
# Note mode with a silent oscillator, as host values for vorbel-render and in the units of the
# LV2 controls for jalv.
settings="2=1,26=0"
controls="-c status_msg=4 -c lfo_amp=0"

command -v jalv >/dev/null || cannot_run "jalv is not installed (Debian package jalv)"
command -v jackd >/dev/null && command -v jack_wait >/dev/null && command -v jack_lsp >/dev/null ||
    cannot_run "jackd, jack_wait or jack_lsp is not installed (Debian package jackd2)"
command -v sox >/dev/null || cannot_run "sox is not installed (Debian package sox)"

work=$(mktemp -d /tmp/vorbel-jalv.XXXXXX)
jack_pid=
jalv_pid=
cleanup() {
    for pid in $jalv_pid $jack_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

JACK_DEFAULT_SERVER=vorbel-jalv-$$ JACK_NO_AUDIO_RESERVATION=1
# Only the bundle under test.
LV2_PATH=$(dirname "$bundle")
export JACK_DEFAULT_SERVER JACK_NO_AUDIO_RESERVATION LV2_PATH

sh "$examples/make-example-recording.sh" "$work/example.wav" || exit 1
sox "$work/example.wav" "$work/input.wav" pad 0.25 0 || exit 1
note_placement_expected "$settings" || exit 1

start_jack_server

# jalv reads commands from its standard input and ends at its end, so the input stays open.
mkfifo "$work/commands"
# shellcheck disable=SC2086
jalv -n $client $controls https://vorbel.invalid/lv2/vorbel <"$work/commands" \
    >"$work/jalv.log" 2>&1 &
jalv_pid=$!
exec 3>"$work/commands"

waited=0
until jack_lsp 2>/dev/null | grep -qx "$client:midi_out"; do
    if [ $waited -ge 100 ] || ! kill -0 "$jalv_pid" 2>/dev/null; then
        echo "FAILED: jalv did not offer its ports; it said:"
        tail -n 20 "$work/jalv.log"
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

if ! timeout -k 5 60 "$play_record" "$client:input" "$client:midi_out" "$work/input.wav" \
    "$work/jalv.txt"; then
    echo "FAILED: playing through jalv; jalv said:"
    tail -n 20 "$work/jalv.log"
    echo "--- jackd said:"
    tail -n 10 "$work/jackd.log"
    exit 1
fi
exec 3>&-

note_placement_compare "$work/jalv.txt" jalv
