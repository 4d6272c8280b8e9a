#!/bin/sh
# A JACK server of the tests' own, as a CTest fixture: a private server name, the dummy driver,
# no real-time scheduling and no claim on sound cards. The fixture's set-up starts it and its
# clean-up stops it; the tests between them take turns on it (RESOURCE_LOCK jack_server) and
# learn from the fixture's state folder whether it is up ("running") or why it is not. In the
# second case their JACK tests are unavailable (tests/support/unavailable.h): they fail under CI,
# where the test command installs jackd2, and skip elsewhere.
#
# Usage: jack_server.sh start STATE SERVER   the set-up; VORBEL_JACKD_OPTIONS adds options for
#                                            jackd, VORBEL_JACK_DUMMY_OPTIONS for its driver
#        jack_server.sh stop STATE           the clean-up
#        jack_server.sh run STATE PROGRAM [ARGUMENT...]
#                                            a script test on the server: VORBEL_JACK_STATUS and
#                                            JACK_DEFAULT_SERVER say where it is
#
# The state folder holds status (the line the tests read), server (its name), pid, options (to
# start it again alike) and jackd.log.

# The exit code by which a program says that the JACK server went away under it.
server_lost=75

state_of() {
    cat "$state/$1" 2>/dev/null
}

start_server() {
    server=$(state_of server)
    jackd_options=$(sed -n 1p "$state/options")
    dummy_options=$(sed -n 2p "$state/options")
    if ! command -v jackd >/dev/null 2>&1; then
        echo "jackd is not installed (Debian package jackd2)" >"$state/status"
        return
    fi
    if ! command -v jack_wait >/dev/null 2>&1; then
        echo "jack_wait is not installed (Debian package jack-example-tools; jackd2 up to Debian 12)" \
            >"$state/status"
        return
    fi
    # Nothing of the test's own stays open in the server, so that the set-up can end while the
    # server runs on.
    # shellcheck disable=SC2086
    JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime $jackd_options -n "$server" \
        -d dummy $dummy_options </dev/null >"$state/jackd.log" 2>&1 &
    echo $! >"$state/pid"
    if jack_wait --server "$server" --wait --timeout 10 >/dev/null 2>&1; then
        echo running >"$state/status"
    else
        echo "jackd did not come up: $(tail -n 3 "$state/jackd.log" | tr '\n' ' ')" \
            >"$state/status"
    fi
}

# Only the server this fixture started: the pid must still be a jackd of the fixture's name.
stop_server() {
    pid=$(state_of pid)
    rm -f "$state/pid"
    [ -n "$pid" ] || return 0
    grep -qF -- "$(state_of server)" "/proc/$pid/cmdline" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            kill -9 "$pid" 2>/dev/null
            break
        fi
        sleep 0.1
    done
}

show_log() {
    echo "--- jackd said:" >&2
    tail -n 20 "$state/jackd.log" >&2
}

command=$1
state=$2
shift 2
case $command in
start)
    mkdir -p "$state"
    # What a run that was stopped half-way left behind.
    stop_server
    echo "$1" >"$state/server"
    printf '%s\n%s\n' "${VORBEL_JACKD_OPTIONS:-}" "${VORBEL_JACK_DUMMY_OPTIONS:-}" \
        >"$state/options"
    start_server
    echo "JACK server $(state_of server): $(state_of status)"
    ;;
stop)
    stop_server
    rm -rf "$state"
    ;;
run)
    VORBEL_JACK_STATUS=$(state_of status)
    : "${VORBEL_JACK_STATUS:=the JACK fixture did not run (run the test through ctest)}"
    JACK_DEFAULT_SERVER=$(state_of server)
    export VORBEL_JACK_STATUS JACK_DEFAULT_SERVER
    status=0
    "$@" || status=$?
    # A program that exits with $server_lost saw the server go away under it: on a loaded
    # machine the dummy server now and then drops a host in the middle of its set-up. That says
    # nothing of the plug-in, so the program runs once more on a new server; a second loss fails
    # the test.
    if [ "$status" -eq "$server_lost" ] && [ "$VORBEL_JACK_STATUS" = running ]; then
        echo "--- the JACK server went away" >&2
        show_log
        echo "--- once more, on a new JACK server" >&2
        stop_server
        start_server
        VORBEL_JACK_STATUS=$(state_of status)
        status=0
        "$@" || status=$?
    fi
    # What the server said is the first thing to read when a JACK test fails.
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -f "$state/jackd.log" ]; then
        show_log
    fi
    exit "$status"
    ;;
*)
    echo "usage: $0 start STATE SERVER | stop STATE | run STATE PROGRAM [ARGUMENT...]" >&2
    exit 2
    ;;
esac
