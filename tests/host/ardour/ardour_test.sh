#!/bin/sh
# The plug-in in a real host: Ardour 7, headless, on a JACK server of the test's own. The bundled
# example, after a quarter second of silence, plays through the plug-in on an audio track; a JACK
# client records the track's MIDI output. Every note message that vorbel-render places on a sample
# for the same file and settings must arrive, in the same order, within one sample of that place.
#
# Usage: ardour_test.sh PLUGIN VORBEL-RENDER JACK-PLAY-RECORD [LV2-BUNDLE]
# With an LV2 bundle Ardour runs the LV2 build instead, with the same settings in the units of its
# controls; the VST build, through vorbel-render, still says where the messages belong.
# Exits 77 (skipped) where Ardour or JACK cannot run, except under CI=true, where that fails.

plugin=$(readlink -f "$1")
render=$2
play_record=$(readlink -f "$3")
lv2_bundle=${4:+$(readlink -f "$4")}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../real_host.sh"
examples=$here/../../../examples
scanner=/usr/lib/ardour7/ardour-vst-scanner
rate=44100
period=1024
# Note mode with a silent oscillator: a note goes out on the first sample after a change of the
# envelope's note, so the messages follow the audio alone, however long the plug-in ran before.
settings="2=1,26=0"
# The same as the LV2 controls show them: status msg 4 is "note", lfo amp 0 %.
lv2_settings="2=4,26=0"

command -v ardour7-lua >/dev/null && [ -x "$scanner" ] ||
    cannot_run "Ardour 7 is not installed (Debian package ardour)"
command -v jackd >/dev/null && command -v jack_wait >/dev/null ||
    cannot_run "jackd or jack_wait is not installed (Debian package jackd2)"
command -v sox >/dev/null || cannot_run "sox is not installed (Debian package sox)"

work=$(mktemp -d /tmp/vorbel-ardour.XXXXXX)
jack_pid=
cleanup() {
    if [ -n "$jack_pid" ]; then
        kill "$jack_pid" 2>/dev/null
        wait "$jack_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Ardour keeps its configuration and plug-in cache per user: these are the test's own.
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
LXVST_PATH=$(dirname "$plugin")
JACK_DEFAULT_SERVER=vorbel-ardour-$$ JACK_NO_AUDIO_RESERVATION=1
export HOME XDG_CONFIG_HOME XDG_CACHE_HOME LXVST_PATH JACK_DEFAULT_SERVER JACK_NO_AUDIO_RESERVATION
if [ -n "$lv2_bundle" ]; then
    # Only the bundle under test, found where hosts look for LV2 plug-ins.
    LV2_PATH=$(dirname "$lv2_bundle")
    VORBEL_FORMAT=LV2 VORBEL_PLUGIN=https://vorbel.invalid/lv2/vorbel host_settings=$lv2_settings
else
    VORBEL_FORMAT=LXVST VORBEL_PLUGIN=$plugin host_settings=$settings
fi
export LV2_PATH VORBEL_FORMAT VORBEL_PLUGIN
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

sh "$examples/make-example-recording.sh" "$work/example.wav" || exit 1
sox "$work/example.wav" "$work/input.wav" pad 0.25 0 || exit 1

note_placement_expected "$settings" || exit 1

# The Lua tool loads only the VST plug-ins that the scanner, run as the GUI runs it, put into the
# cache; LV2 bundles it reads itself.
if [ -z "$lv2_bundle" ] && ! LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f "$plugin" >"$work/scan.txt" 2>&1; then
    echo "FAILED: Ardour's scanner refused the plug-in:"
    cat "$work/scan.txt"
    exit 1
fi

start_jack_server

VORBEL_SESSION=$work/session VORBEL_RATE=$rate VORBEL_SETTINGS=$host_settings \
VORBEL_PLAY="'$play_record' '%s' '%s' '$work/input.wav' '$work/ardour.txt'" \
    timeout -k 10 120 ardour7-lua "$here/insert_plugin.lua" >"$work/lua.txt" 2>&1
status=$?
grep -E '^(plug-in|strict|ERROR)' "$work/lua.txt"
if [ $status -ne 0 ] || grep -q '^ERROR' "$work/lua.txt"; then
    echo "FAILED: the run in Ardour (exit $status); it said:"
    tail -n 30 "$work/lua.txt"
    echo "--- Ardour's scanner said:"
    tail -n 5 "$work/scan.txt"
    echo "--- jackd said:"
    tail -n 10 "$work/jackd.log"
    exit 1
fi

note_placement_compare "$work/ardour.txt" Ardour
