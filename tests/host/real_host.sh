# Shared by the tests that run a build in a real host (Ardour, jalv) on the JACK server of a
# fixture (tests/midi_port/jack_server.sh): how they give up where the host cannot run, where the
# plug-in's messages belong, and whether the host delivered them there. Sourced after setting
# $tests, the tests folder; $work holds input.wav, $render is vorbel-render and $rate the sample
# rate of input.wav and of the JACK server. With VORBEL_DEVICE=trigger the plug-in is the drum
# trigger, whose library, bundles and vorbel-render's --device the caller names.

. "$tests/support/unavailable.sh"

# The messages compared: note messages, unless $message_pattern matches other status bytes (in
# hexadecimal). With $changes_only set, only a message whose value differs from the one before it
# of the same kind (from 0 before the first) counts: where a value changes. The value is the
# second data byte of a controller (whose first names it), the data byte of a program change or
# channel pressure, both data bytes of the pitch wheel.
message_pattern=${message_pattern:-'^[89][0-9A-F]$'}
changes_only=${changes_only:-}

# Keeps the lines whose fields from FIRST on are a message that counts (above), as the fields
# before it, the status and the data bytes of its kind (one for a program change or channel
# pressure, two for the others), whatever followed them.
counted_messages() {
    awk -v pattern="$message_pattern" -v changes="$changes_only" -v first="$1" '
    $first ~ pattern {
        kind = substr($first, 1, 1)
        one_byte = kind == "C" || kind == "D"
        message = $first " " $(first + 1) (one_byte ? "" : " " $(first + 2))
        if (one_byte) { key = $first; value = $(first + 1) }
        else if (kind == "E") { key = $first; value = $(first + 1) " " $(first + 2) }
        else { key = $first " " $(first + 1); value = $(first + 2) }
        if (changes && (key in last ? last[key] : (kind == "E" ? "00 00" : "00")) == value) next
        last[key] = value
        line = ""
        for (i = 1; i < first; i++) line = line $i " "
        print line message
    }'
}

# note_placement_expected SETTINGS [OPTION...]: vorbel-render's own placement of every message
# that counts (above) of $work/input.wav, to the sample, with SETTINGS ("index=value,...", host
# values from 0 to 1) and the options, into $work/wanted.txt as "frame status data..."; messages
# made after the file ended are left out.
note_placement_expected() {
    settings_given=$1
    shift
    for setting in $(echo "$settings_given" | tr , ' '); do
        set -- "$@" --raw "$setting"
    done
    "$render" "$work/input.wav" --block 1 --device "${VORBEL_DEVICE:-converter}" "$@" --dump \
        -o "$work/render.mid" >"$work/render.txt" || return 1
    frames=$(soxi -s "$work/input.wav")
    counted_messages 2 <"$work/render.txt" | awk -v rate="$rate" -v frames="$frames" '{
        frame = int($1 * rate + 0.5)
        $1 = ""
        if (frame < frames) print frame $0
    }' >"$work/wanted.txt"
}

# note_placement_compare RECORDED WHAT PORT SHIFT: the messages that count (above) that
# jack_play_record wrote into RECORDED from its record port PORT (1 for the first) against
# $work/wanted.txt: the same,
# in the same order, each within a sample of its place (SHIFT "exact") or all late by the first
# one's delay (SHIFT "constant"). WHAT names the path in the report.
note_placement_compare() {
    awk '$1 == port { $1 = ""; print substr($0, 2) }' port="$3" "$1" |
        counted_messages 2 >"$work/received-$3.txt"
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
        printf "%s: %d of %d messages, each late by %d to %d samples\n", what, got, wanted,
            least, most
        if (wanted == 0) { print "FAILED: no messages to compare"; exit 1 }
        if (got < wanted || extra || wrong || off) {
            printf "FAILED: %d missing, %d extra, %d different, %d off their place; first: %s\n",
                (got < wanted ? wanted - got : 0), extra, wrong, off, first
            exit 1
        }
    }' "$work/wanted.txt" "$work/received-$3.txt"
}
