# Shared by the tests that run a build in a real host (Ardour, jalv): how they give up where the
# host cannot run, where the plug-in's messages belong, and whether the host delivered them
# there. Sourced; $work holds input.wav, $render is vorbel-render and $rate the JACK server's
# sample rate.

# cannot_run REASON: skipped (exit 77), except under CI=true, where the test command installed
# everything and the test fails.
cannot_run() {
    if [ "$CI" = true ]; then
        echo "FAILED under CI: $1"
        exit 1
    fi
    echo "skipped: $1"
    exit 77
}

# start_jack_server: a JACK server named $JACK_DEFAULT_SERVER with the dummy driver at $rate and
# $period, without real-time scheduling, in sync mode: each cycle waits for every client, so the
# player, the host and the recorder run in turn. A client that keeps a cycle waiting longer than
# the time-out is thrown out; a host may, while it starts on a busy machine. Sets $jack_pid for
# the caller to stop; its log goes to $work/jackd.log.
start_jack_server() {
    jackd --no-realtime --sync -n "$JACK_DEFAULT_SERVER" -t 30000 -d dummy -r "$rate" -p "$period" \
        >"$work/jackd.log" 2>&1 &
    jack_pid=$!
    jack_wait --server "$JACK_DEFAULT_SERVER" --wait --timeout 10 >/dev/null 2>&1 ||
        cannot_run "jackd did not come up: $(tail -n 3 "$work/jackd.log" | tr '\n' ' ')"
}

# note_placement_expected SETTINGS: vorbel-render's own placement of every message of
# $work/input.wav, to the sample, with SETTINGS ("index=value,...", host values from 0 to 1),
# into $work/expected.txt as "frame status data1 data2".
note_placement_expected() {
    settings_given=$1
    set --
    for setting in $(echo "$settings_given" | tr , ' '); do
        set -- "$@" --raw "$setting"
    done
    "$render" "$work/input.wav" --block 1 "$@" --dump -o "$work/render.mid" >"$work/render.txt" ||
        return 1
    awk -v rate="$rate" '$2 ~ /^[89][0-9A-F]$/ { printf "%d %s %s %s\n", $1 * rate + 0.5, $2, $3, $4 }' \
        "$work/render.txt" >"$work/expected.txt"
}

# note_placement_compare RECORDED HOST: the note messages of RECORDED ("frame status data1
# data2", frames counted from the file's first sample) against $work/expected.txt; fails unless
# the same messages arrived in the same order, each within one sample of its place.
note_placement_compare() {
    recorded=$1
    host=$2
    # Note messages that the host sent while the file played.
    frames=$(soxi -s "$work/input.wav")
    awk -v frames="$frames" '$1 >= 0 && $1 < frames && $2 ~ /^[89][0-9A-F]$/' "$recorded" \
        >"$work/received.txt"
    awk -v frames="$frames" '$1 < frames' "$work/expected.txt" >"$work/wanted.txt"

    # Same messages in the same order, each within one sample.
    awk -v host="$host" '
        FILENAME == ARGV[1] { frame[FNR] = $1; message[FNR] = $2 " " $3 " " $4; wanted = FNR; next }
        {
            got = FNR
            if (got > wanted) { extra++; next }
            if ($2 " " $3 " " $4 != message[got]) {
                wrong++
                if (!first) first = "message " got ": " $0 " instead of " frame[got] " " message[got]
                next
            }
            shift = $1 - frame[got]
            if (shift < -1 || shift > 1) {
                late++
                if (!first) first = "message " got ": frame " $1 " instead of " frame[got]
            }
            if (!measured || shift < least) least = shift
            if (!measured || shift > most) most = shift
            measured = 1
        }
        END {
            printf "render placed %d note messages, %s delivered %d; offsets from %d to %d samples\n",
                wanted, host, got, least, most
            if (wanted == 0) { print "FAILED: no note messages to compare"; exit 1 }
            if (got < wanted || extra || wrong || late) {
                printf "FAILED: %d missing, %d extra, %d different, %d off by more than a sample; first: %s\n",
                    (got < wanted ? wanted - got : 0), extra, wrong, late, first
                exit 1
            }
        }' "$work/wanted.txt" "$work/received.txt"
}
