#!/bin/sh
# Runs a test program against a JACK server of its own: a private server name, the dummy driver,
# no real-time scheduling and no claim on sound cards. The program learns through
# VORBEL_JACK_STATUS whether the server is up ("running") or why it is not; in the second case
# its JACK tests are unavailable (tests/support/unavailable.h): they fail under CI, where the test
# command installs jackd2, and skip elsewhere. The server is stopped however the program ends,
# and what it logged is shown when the program fails. A program that exits with 75 lost the
# server under it and runs once more on a new one.
#
# Usage: with_jack.sh PROGRAM [ARGUMENT...]

server="vorbel-test-$$"
# The exit code by which a program says that the JACK server went away under it.
server_lost=75
log=$(mktemp)
jack_pid=

cleanup() {
    stop_server
    rm -f "$log"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

JACK_DEFAULT_SERVER="$server"
JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER JACK_NO_AUDIO_RESERVATION

# A test that needs a particular server adds options for jackd (VORBEL_JACKD_OPTIONS) and for its
# dummy driver (VORBEL_JACK_DUMMY_OPTIONS), split into words.
start_server() {
    : >"$log"
    # shellcheck disable=SC2086
    jackd --no-realtime $VORBEL_JACKD_OPTIONS -n "$server" -d dummy $VORBEL_JACK_DUMMY_OPTIONS \
        >"$log" 2>&1 &
    jack_pid=$!
    if jack_wait --server "$server" --wait --timeout 10 >/dev/null 2>&1; then
        VORBEL_JACK_STATUS=running
    else
        VORBEL_JACK_STATUS="jackd did not come up: $(tail -n 3 "$log" | tr '\n' ' ')"
    fi
    export VORBEL_JACK_STATUS
}

stop_server() {
    if [ -n "$jack_pid" ]; then
        kill "$jack_pid" 2>/dev/null
        wait "$jack_pid" 2>/dev/null
        jack_pid=
    fi
}

if ! command -v jackd >/dev/null 2>&1; then
    VORBEL_JACK_STATUS="jackd is not installed (Debian package jackd2)"
    export VORBEL_JACK_STATUS
elif ! command -v jack_wait >/dev/null 2>&1; then
    VORBEL_JACK_STATUS="jack_wait is not installed (Debian package jack-example-tools; jackd2 up to Debian 12)"
    export VORBEL_JACK_STATUS
else
    start_server
fi

status=0
"$@" || status=$?
# A program that exits with $server_lost saw the server go away under it: on a loaded machine the
# dummy server now and then drops a host in the middle of its set-up. That says nothing of the
# plug-in, so the program runs once more on a new server; a second loss fails the test.
if [ "$status" -eq "$server_lost" ] && [ -n "$jack_pid" ]; then
    echo "--- the JACK server went away; jackd said:" >&2
    tail -n 20 "$log" >&2
    echo "--- once more, on a new JACK server" >&2
    stop_server
    start_server
    status=0
    "$@" || status=$?
fi
# What the server said is the first thing to read when a JACK test fails.
if [ "$status" -ne 0 ] && [ -n "$jack_pid" ]; then
    echo "--- jackd said:" >&2
    tail -n 20 "$log" >&2
fi
exit "$status"
