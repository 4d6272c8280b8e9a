# Shared by the tests that run a build in a real host (Ardour, jalv) on the JACK server of a
# fixture (tests/midi_port/jack_server.sh): how they give up where the host cannot run, where the
# plug-in's messages belong, and whether the host delivered them there. Sourced after setting
# $tests, the tests folder; $work holds input.wav, $render is vorbel-render and $rate the sample
# rate of input.wav and of the JACK server.

. "$tests/support/unavailable.sh"

# note_placement_expected SETTINGS [OPTION...]: vorbel-render's own placement of every note
# message of $work/input.wav, to the sample, with SETTINGS ("index=value,...", host values from 0
# to 1) and the options, into $work/wanted.txt as "frame status data1 data2"; messages made after
# the file ended are left out.
note_placement_expected() {
    settings_given=$1
    shift
    for setting in $(echo "$settings_given" | tr , ' '); do
        set -- "$@" --raw "$setting"
    done
    "$render" "$work/input.wav" --block 1 "$@" --dump -o "$work/render.mid" >"$work/render.txt" ||
        return 1
    frames=$(soxi -s "$work/input.wav")
    awk -v rate="$rate" -v frames="$frames" '$2 ~ /^[89][0-9A-F]$/ {
        frame = int($1 * rate + 0.5)
        if (frame < frames) printf "%d %s %s %s\n", frame, $2, $3, $4
    }' "$work/render.txt" >"$work/wanted.txt"
}

# note_placement_compare RECORDED WHAT PORT SHIFT: the note messages that jack_play_record wrote
# into RECORDED from its record port PORT (1 for the first) against $work/wanted.txt: the same,
# in the same order, each within a sample of its place (SHIFT "exact") or all late by the first
# one's delay (SHIFT "constant"). WHAT names the path in the report.
note_placement_compare() {
    awk '$1 == port && $3 ~ /^[89][0-9A-F]$/ { $1 = ""; print substr($0, 2) }' port="$3" \
        "$1" >"$work/received-$3.txt"
    awk -v what="$2" -v shift_kind="$4" -v frames="$frames" '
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
    }' "$work/wanted.txt" "$work/received-$3.txt"
}
