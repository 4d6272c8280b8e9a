#!/bin/sh
# The plug-in in a real host: Ardour (7 or 8), headless, on the JACK server of the jack_sync fixture
# (in sync mode, so that each cycle waits for every client). The bundled example, after a
# quarter second of silence, plays through the plug-in on an audio track whose MIDI output feeds
# a MIDI track; a JACK client records the MIDI outputs of both tracks. Every note message that
# vorbel-render places on a sample for the same file and settings must leave the audio track, in
# the same order, within one sample of that place, and leave the MIDI track too, all of them
# late by the same number of samples (Ardour's latency from track to track).
#
# Usage: jack_server.sh run STATE \
#            sh ardour_test.sh PLUGIN VORBEL-RENDER JACK-PLAY-RECORD [LV2-BUNDLE]
# With an LV2 bundle Ardour runs the LV2 build instead, with the same settings in the units of its
# controls; the VST build, through vorbel-render, still says where the messages belong. With
# VORBEL_ARDOUR_PRESET naming one of the presets that come with the plug-in, Ardour loads that
# preset instead of the settings, and vorbel-render converts with the same preset.
# The server runs at the example's rate, 44.1 kHz. Where Ardour or JACK cannot run, the test is
# unavailable (tests/support/unavailable.sh).

plugin=$(readlink -f "$1")
render=$2
play_record=$(readlink -f "$3")
lv2_bundle=${4:+$(readlink -f "$4")}
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../..
examples=$tests/../examples
# Note mode with a silent oscillator: a note goes out on the first sample after a change of the
# envelope's note, so the messages follow the audio alone, however long the plug-in ran before.
settings="2=1,26=0"
# The same as the LV2 controls show them: status msg 4 is "note", lfo amp 0 %.
lv2_settings="2=4,26=0"

. "$tests/host/real_host.sh"

# Debian 12 has Ardour 7, Debian 13 Ardour 8; each names its tools and folder by its version.
ardour_lua= scanner=
for version in 8 7; do
    if command -v "ardour$version-lua" >/dev/null && [ -x "/usr/lib/ardour$version/ardour-vst-scanner" ]; then
        ardour_lua=ardour$version-lua ardour_libraries=/usr/lib/ardour$version
        scanner=$ardour_libraries/ardour-vst-scanner
        break
    fi
done
[ -n "$ardour_lua" ] || unavailable "Ardour 7 or 8 is not installed (Debian package ardour)"
command -v sox >/dev/null || unavailable "sox is not installed (Debian package sox)"
[ "$VORBEL_JACK_STATUS" = running ] || unavailable "no JACK server: $VORBEL_JACK_STATUS"

work=$(mktemp -d /tmp/vorbel-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Ardour keeps its configuration and plug-in cache per user: these are the test's own.
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
LXVST_PATH=$(dirname "$plugin")
export HOME XDG_CONFIG_HOME XDG_CACHE_HOME LXVST_PATH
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
rate=$(soxi -r "$work/input.wav")

# The plug-in's own placement of every message, to the sample.
if [ -n "$VORBEL_ARDOUR_PRESET" ]; then
    settings= host_settings=
    note_placement_expected "" --preset "$VORBEL_ARDOUR_PRESET" || exit 1
else
    note_placement_expected "$settings" || exit 1
fi

# The Lua tool loads only the VST plug-ins that the scanner, run as the GUI runs it, put into the
# cache; LV2 bundles it reads itself. The scanner is a host that loads the plug-in, here where no
# JACK server of the name it is given runs: all it prints are its own tagged lines.
if [ -z "$lv2_bundle" ] && ! JACK_DEFAULT_SERVER=vorbel-no-such-server-$$ LD_LIBRARY_PATH=$ardour_libraries \
    timeout 60 "$scanner" -f "$plugin" >"$work/scan.txt" 2>&1; then
    echo "FAILED: Ardour's scanner refused the plug-in:"
    cat "$work/scan.txt"
    exit 1
fi
if [ -z "$lv2_bundle" ] && grep -qv '^\[[A-Za-z]*\]: ' "$work/scan.txt"; then
    echo "FAILED: the plug-in printed while Ardour's scanner loaded it:"
    grep -v '^\[[A-Za-z]*\]: ' "$work/scan.txt"
    exit 1
fi

VORBEL_SESSION=$work/session VORBEL_RATE=$rate VORBEL_SETTINGS=$host_settings \
VORBEL_PRESET=$VORBEL_ARDOUR_PRESET \
VORBEL_PLAY="'$play_record' '$work/input.wav' '$work/ardour.txt' '%s' '%s' '%s'" \
    timeout -k 10 120 "$ardour_lua" "$here/insert_plugin.lua" >"$work/lua.txt" 2>&1
status=$?
grep -E '^(plug-in|strict|presets|ERROR)' "$work/lua.txt"
if [ $status -ne 0 ] || grep -q '^ERROR' "$work/lua.txt"; then
    echo "FAILED: the run in Ardour (exit $status); it said:"
    tail -n 30 "$work/lua.txt"
    # The server, not the plug-in, failed: jack_server.sh runs the test once more on a new one.
    if grep -qE 'JACK HALTED|JACK: Server is not running' "$work/lua.txt"; then
        exit 75
    fi
    if [ -z "$lv2_bundle" ]; then
        echo "--- Ardour's scanner said:"
        tail -n 5 "$work/scan.txt"
    fi
    exit 1
fi

note_placement_compare "$work/ardour.txt" "from the audio track" 1 exact || exit 1
note_placement_compare "$work/ardour.txt" "through the MIDI track" 2 constant
