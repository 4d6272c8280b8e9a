#!/bin/sh
# The plug-in in a real host: Ardour 7 or 8, headless, on the JACK server of the jack_sync fixture
# (in sync mode, so that each cycle waits for every client). The bundled example, after a
# quarter second of silence, plays through the plug-in on an audio track whose MIDI output feeds
# a MIDI track; a JACK client records the MIDI outputs of both tracks. Every message of the mode
# under test that vorbel-render places on a sample for the same file and settings must leave the
# audio track, in the same order, within one sample of that place, and leave the MIDI track too,
# all of them late by the same number of samples (Ardour's latency from track to track).
#
# Usage: jack_server.sh run STATE \
#            sh ardour_test.sh PLUGIN VORBEL-RENDER JACK-PLAY-RECORD [BUNDLE]
# With an LV2 bundle (name.lv2) Ardour runs the LV2 build instead, with a VST 3 bundle
# (name.vst3) the VST 3 build, both with the same settings in the units that their controls show.
# The VST build, through vorbel-render, still says where the messages belong.
# VORBEL_ARDOUR_MODE picks the messages: "note" (the default), "controller", "program" or "pitch".
# With VORBEL_DEVICE=trigger, PLUGIN and BUNDLE are the drum trigger's, which sends its notes at
# the kit preset's settings, on note 40.
# With VORBEL_ARDOUR_PRESET naming one of the presets that come with the plug-in, Ardour loads
# that preset instead of the settings (a VST 3 build's from the .vstpreset files beside its bundle),
# and vorbel-render converts with the same preset.
# The server runs at the example's rate, 44.1 kHz. Where Ardour or JACK cannot run, the test is
# unavailable (tests/support/unavailable.sh).

plugin=$(readlink -f "$1")
render=$2
play_record=$(readlink -f "$3")
bundle=${4:+$(readlink -f "$4")}
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../..
examples=$tests/../examples
# Ardour 8 (Debian 13) or 7 (Debian 12), whichever is installed.
for version in 8 7; do
    ardour=ardour$version
    command -v $ardour-lua >/dev/null && break
done
vst_scanner=/usr/lib/$ardour/ardour-vst-scanner
vst3_scanner=/usr/lib/$ardour/ardour-vst3-scanner
case ${VORBEL_DEVICE:-converter}-${VORBEL_ARDOUR_MODE:-note} in
trigger-note)
    # The note, row 10, from 0 to 127.
    settings="10=0.31496063" plain_settings="10=40" message_pattern='^[89][0-9A-F]$'
    ;;
converter-note)
    # Note mode with a silent oscillator: a note goes out on the first sample after a change of
    # the envelope's note, so the messages follow the audio alone, however long the plug-in ran
    # before. In the units that LV2 controls and VST 3 plain values show (Ardour sets both so):
    # status msg 4 is "note", lfo amp 0 %.
    settings="2=1,26=0" plain_settings="2=4,26=0" message_pattern='^[89][0-9A-F]$'
    ;;
converter-controller)
    # Controller mode with a message on every sample, which follows the audio alone too; only the
    # messages that change the value are compared, each where it changes. As plain values the
    # resolution is in messages per second, its upper bound a message on every sample.
    settings="3=1,26=0" plain_settings="3=192000,26=0" message_pattern='^B[0-9A-F]$'
    changes_only=1
    ;;
converter-program)
    # The same with program changes (status msg 1) and the pitch wheel (3).
    settings="2=0.25,3=1,26=0" plain_settings="2=1,3=192000,26=0" message_pattern='^C[0-9A-F]$'
    changes_only=1
    ;;
converter-pitch)
    settings="2=0.75,3=1,26=0" plain_settings="2=3,3=192000,26=0" message_pattern='^E[0-9A-F]$'
    changes_only=1
    ;;
*)
    echo "FAILED: no such mode: $VORBEL_ARDOUR_MODE of ${VORBEL_DEVICE:-converter}"
    exit 1
    ;;
esac
export message_pattern changes_only

. "$tests/host/real_host.sh"

command -v $ardour-lua >/dev/null && [ -x "$vst_scanner" ] && [ -x "$vst3_scanner" ] ||
    unavailable "neither Ardour 8 nor 7 is installed (Debian package ardour)"
command -v sox >/dev/null || unavailable "sox is not installed (Debian package sox)"
[ "$VORBEL_JACK_STATUS" = running ] || unavailable "no JACK server: $VORBEL_JACK_STATUS"

work=$(mktemp -d /tmp/vorbel-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Ardour keeps its configuration and plug-in cache per user: these are the test's own.
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
LXVST_PATH=$(dirname "$plugin")
export HOME XDG_CONFIG_HOME XDG_CACHE_HOME LXVST_PATH
# Only the bundle under test, found where hosts look for plug-ins of its kind.
case $bundle in
*.lv2)
    LV2_PATH=$(dirname "$bundle")
    # The bundle is named as its plug-in's URI ends.
    VORBEL_FORMAT=LV2 VORBEL_PLUGIN=https://vorbel.invalid/lv2/$(basename "$bundle" .lv2)
    host_settings=$plain_settings
    scanned=
    ;;
*.vst3)
    VST3_PATH=$(dirname "$bundle")
    # Ardour knows a VST 3 plug-in by the library inside the bundle.
    VORBEL_FORMAT=VST3 VORBEL_PLUGIN=$(echo "$bundle"/Contents/"$(uname -m)"-linux/*.so)
    host_settings=$plain_settings
    scanner=$vst3_scanner scanned=$bundle
    # The preset files installed beside the bundle, in the user's VST 3 preset folder.
    mkdir -p "$HOME/.vst3"
    ln -s "$(dirname "$bundle")/presets" "$HOME/.vst3/presets"
    ;;
*)
    VORBEL_FORMAT=LXVST VORBEL_PLUGIN=$plugin host_settings=$settings
    scanner=$vst_scanner scanned=$plugin
    ;;
esac
export LV2_PATH VST3_PATH VORBEL_FORMAT VORBEL_PLUGIN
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

# The Lua tool loads only the VST 2.x and VST 3 plug-ins that their scanner, run as the GUI runs
# it, put into the cache; LV2 bundles it reads itself. The scanner is a host that loads the
# plug-in, here where no JACK server of the name it is given runs: all it prints are its own
# tagged lines.
if [ -n "$scanned" ] && ! JACK_DEFAULT_SERVER=vorbel-no-such-server-$$ LD_LIBRARY_PATH=/usr/lib/$ardour \
    timeout 60 "$scanner" -f "$scanned" >"$work/scan.txt" 2>&1; then
    echo "FAILED: Ardour's scanner refused the plug-in:"
    cat "$work/scan.txt"
    exit 1
fi
if [ -n "$scanned" ] && grep -qv '^\[[A-Za-z]*\]: ' "$work/scan.txt"; then
    echo "FAILED: the plug-in printed while Ardour's scanner loaded it:"
    grep -v '^\[[A-Za-z]*\]: ' "$work/scan.txt"
    exit 1
fi

VORBEL_SESSION=$work/session VORBEL_RATE=$rate VORBEL_SETTINGS=$host_settings \
VORBEL_PRESET=$VORBEL_ARDOUR_PRESET \
VORBEL_PLAY="'$play_record' '$work/input.wav' '$work/ardour.txt' '%s' '%s' '%s'" \
    timeout -k 10 120 $ardour-lua "$here/insert_plugin.lua" >"$work/lua.txt" 2>&1
status=$?
grep -E '^(session|plug-in|strict|presets|ERROR)' "$work/lua.txt"
if [ $status -ne 0 ] || grep -q '^ERROR' "$work/lua.txt"; then
    echo "FAILED: the run in Ardour (exit $status); it said:"
    tail -n 30 "$work/lua.txt"
    # The server, not the plug-in, failed: jack_server.sh runs the test once more on a new one.
    # Sessions that JACK dropped and Ardour made again said so before the last one began.
    # A run that timed out before it listed the plug-ins hung as it made its session, where a
    # reply from the server can reach the wrong one of Ardour's threads.
    remade=$(grep -n '^session: JACK dropped' "$work/lua.txt" | tail -n 1 | cut -d: -f1)
    if tail -n +$((${remade:-0} + 1)) "$work/lua.txt" |
        grep -qE 'JACK HALTED|JACK: Server is not running' ||
        { [ $status -eq 124 ] && ! grep -q '^plug-in' "$work/lua.txt"; }; then
        exit 75
    fi
    if [ -n "$scanned" ]; then
        echo "--- Ardour's scanner said:"
        tail -n 5 "$work/scan.txt"
    fi
    exit 1
fi

note_placement_compare "$work/ardour.txt" "from the audio track" 1 exact || exit 1
note_placement_compare "$work/ardour.txt" "through the MIDI track" 2 constant
