#!/bin/sh
# The plug-in in a real host: Ardour 7, headless, on the JACK server that with_jack.sh started
# (in sync mode, so that each cycle waits for every client). The bundled example, after a
# quarter second of silence, plays through the plug-in on an audio track whose MIDI output feeds
# a MIDI track; a JACK client records the MIDI outputs of both tracks. Every note message that
# vorbel-render places on a sample for the same file and settings must leave the audio track, in
# the same order, within one sample of that place, and leave the MIDI track too, all of them
# late by the same number of samples (Ardour's latency from track to track).
#
# Usage: with_jack.sh sh ardour_test.sh PLUGIN VORBEL-RENDER JACK-PLAY-RECORD
# The server runs at the example's rate, 44.1 kHz. Exits 77 (skipped) where Ardour or JACK cannot
# run, except under CI=true, where that fails.

plugin=$(readlink -f "$1")
render=$2
play_record=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../../../examples
scanner=/usr/lib/ardour7/ardour-vst-scanner
# Note mode with a silent oscillator: a note goes out on the first sample after a change of the
# envelope's note, so the messages follow the audio alone, however long the plug-in ran before.
settings="2=1,26=0"

cannot_run() {
    if [ "$CI" = true ]; then
        echo "FAILED under CI: $1"
        exit 1
    fi
    echo "skipped: $1"
    exit 77
}

command -v ardour7-lua >/dev/null && [ -x "$scanner" ] ||
    cannot_run "Ardour 7 is not installed (Debian package ardour)"
command -v sox >/dev/null || cannot_run "sox is not installed (Debian package sox)"
[ "$VORBEL_JACK_STATUS" = running ] || cannot_run "no JACK server: $VORBEL_JACK_STATUS"

work=$(mktemp -d /tmp/vorbel-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Ardour keeps its configuration and plug-in cache per user: these are the test's own.
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
LXVST_PATH=$(dirname "$plugin")
export HOME XDG_CONFIG_HOME XDG_CACHE_HOME LXVST_PATH
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

sh "$examples/make-example-recording.sh" "$work/example.wav" || exit 1
sox "$work/example.wav" "$work/input.wav" pad 0.25 0 || exit 1
rate=$(soxi -r "$work/input.wav")

# The plug-in's own placement of every message, to the sample.
set --
for setting in $(echo "$settings" | tr , ' '); do
    set -- "$@" --raw "$setting"
done
"$render" "$work/input.wav" --block 1 "$@" --dump -o "$work/render.mid" >"$work/render.txt" ||
    exit 1
awk -v rate=$rate '$2 ~ /^[89][0-9A-F]$/ { printf "%d %s %s %s\n", $1 * rate + 0.5, $2, $3, $4 }' \
    "$work/render.txt" >"$work/expected.txt"

# The Lua tool loads only what the scanner, run as the GUI runs it, put into the cache. The
# scanner is a host that loads the plug-in, here where no JACK server of the name it is given
# runs: all it prints are its own tagged lines.
if ! JACK_DEFAULT_SERVER=vorbel-no-such-server-$$ LD_LIBRARY_PATH=/usr/lib/ardour7 \
    timeout 60 "$scanner" -f "$plugin" >"$work/scan.txt" 2>&1; then
    echo "FAILED: Ardour's scanner refused the plug-in:"
    cat "$work/scan.txt"
    exit 1
fi
if grep -qv '^\[[A-Za-z]*\]: ' "$work/scan.txt"; then
    echo "FAILED: the plug-in printed while Ardour's scanner loaded it:"
    grep -v '^\[[A-Za-z]*\]: ' "$work/scan.txt"
    exit 1
fi

VORBEL_PLUGIN=$plugin VORBEL_SESSION=$work/session VORBEL_RATE=$rate VORBEL_SETTINGS=$settings \
VORBEL_PLAY="'$play_record' '$work/input.wav' '$work/ardour.txt' '%s' '%s' '%s'" \
    timeout -k 10 120 ardour7-lua "$here/insert_plugin.lua" >"$work/lua.txt" 2>&1
status=$?
grep -E '^(plug-in|strict|ERROR)' "$work/lua.txt"
if [ $status -ne 0 ] || grep -q '^ERROR' "$work/lua.txt"; then
    echo "FAILED: the run in Ardour (exit $status); it said:"
    tail -n 30 "$work/lua.txt"
    echo "--- Ardour's scanner said:"
    tail -n 5 "$work/scan.txt"
    exit 1
fi

frames=$(soxi -s "$work/input.wav")
awk -v frames="$frames" '$1 < frames' "$work/expected.txt" >"$work/wanted.txt"

# compare WHAT PORT SHIFT: the note messages that came from the port (1 the audio track, 2 the
# MIDI track) against the wanted ones: the same, in the same order, each within a sample of its
# place ("exact") or all late by the first one's delay ("constant"). Messages that the plug-in
# made after the file ended are left out.
compare() {
    awk '$1 == port && $3 ~ /^[89][0-9A-F]$/ { $1 = ""; print substr($0, 2) }' port="$2" \
        "$work/ardour.txt" >"$work/received-$2.txt"
    awk -v what="$1" -v shift_kind="$3" -v frames="$frames" '
    FILENAME == ARGV[1] { frame[FNR] = $1; message[FNR] = $2 " " $3 " " $4; wanted = FNR; next }
    $1 < 0 { next }
    {
        if (!started) { delay = shift_kind == "constant" ? $1 - frame[1] : 0; started = 1 }
        if ($1 - delay >= frames) next
        got++
        if (got > wanted) { extra++; next }
        if ($2 " " $3 " " $4 != message[got]) {
            wrong++
            if (!first) first = "message " got ": " $0 " instead of " frame[got] " " message[got]
            next
        }
        shift = $1 - frame[got]
        if (shift - delay < -1 || shift - delay > 1 || (shift_kind == "constant" && shift != delay)) {
            off++
            if (!first) first = "message " got ": frame " $1 " instead of " frame[got] + delay
        }
        if (!measured || shift < least) least = shift
        if (!measured || shift > most) most = shift
        measured = 1
    }
    END {
        printf "%s: %d of %d note messages, each late by %d to %d samples\n", what, got, wanted,
            least, most
        if (wanted == 0) { print "FAILED: no note messages to compare"; exit 1 }
        if (got < wanted || extra || wrong || off) {
            printf "FAILED: %d missing, %d extra, %d different, %d off their place; first: %s\n",
                (got < wanted ? wanted - got : 0), extra, wrong, off, first
            exit 1
        }
    }' "$work/wanted.txt" "$work/received-$2.txt"
}

compare "from the audio track" 1 exact || exit 1
compare "through the MIDI track" 2 constant
