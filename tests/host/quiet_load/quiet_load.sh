#!/bin/sh
# What a host finds on standard error after loading the plug-in: nothing where there is no MIDI
# system, or where there is one; one line where the user asks for a device that cannot be had or
# where the ALSA sequencer is there but broken. Each case runs the plain host in a process of its
# own, as the plug-in sets up its MIDI system once per process. A plug-in that drives no MIDI
# device of its own (the drum trigger) must print nothing in every case, a broken sequencer too:
# it has no business with the MIDI system.
#
# Usage: quiet_load.sh [--no-device] HOST PLUGIN           cases without a JACK server
#        quiet_load.sh --jack HOST PLUGIN                  under jack_server.sh run: a JACK
#                                                          server runs
# Without the JACK server it needs, the test is unavailable (tests/support/unavailable.sh).

jack=no
device=yes
case $1 in
--jack)
    jack=yes
    shift
    ;;
--no-device)
    device=no
    shift
    ;;
esac
host=$1
plugin=$2
. "$(cd "$(dirname "$0")" && pwd)/../../support/unavailable.sh"
work=$(mktemp -d)
peer_pid=
cleanup() {
    if [ -n "$peer_pid" ]; then
        kill "$peer_pid" 2>/dev/null
        wait "$peer_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
failures=0

# check NAME EXPECTED-STANDARD-ERROR [HOST-ARGUMENT]: EXPECTED is a pattern of case's syntax.
check() {
    name=$1
    expected=$2
    shift 2
    "$host" "$plugin" "$@" >"$work/out" 2>"$work/err"
    status=$?
    printed=$(cat "$work/err")
    lines=$(wc -l <"$work/err")
    case $printed in
    $expected) matched=yes ;;
    *) matched=no ;;
    esac
    if [ "$status" -eq 0 ] && [ "$matched" = yes ] && [ "$lines" -le 1 ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name (exit $status); standard error was:"
        sed 's/^/    /' "$work/err"
        failures=$((failures + 1))
    fi
}

if [ "$jack" = yes ]; then
    if [ "$VORBEL_JACK_STATUS" != running ]; then
        unavailable "no JACK server: $VORBEL_JACK_STATUS"
    fi
    # A peer with a MIDI input, which the plug-in lists only when it went to JACK.
    jack_midi_dump >/dev/null 2>&1 &
    peer_pid=$!
    tries=0
    until jack_lsp 2>/dev/null | grep -qx 'midi-monitor:input'; do
        tries=$((tries + 1))
        if [ $tries -gt 50 ]; then
            echo "FAILED: jack_midi_dump's port did not appear"
            exit 1
        fi
        sleep 0.1
    done
    check "a JACK server runs" ""
    if ! grep -qx 'output device: midi-monitor:input' "$work/out"; then
        echo "FAILED: the plug-in did not list JACK's ports: $(cat "$work/out")"
        failures=$((failures + 1))
    fi
else
    JACK_DEFAULT_SERVER="vorbel-no-such-server-$$"
    export JACK_DEFAULT_SERVER
    check "no JACK server, the machine's own ALSA" ""
    # ALSA finds no sequencer in an empty configuration, as on a machine without the device.
    : >"$work/no-sequencer.conf"
    ALSA_CONFIG_PATH="$work/no-sequencer.conf" check "no JACK server, no ALSA sequencer" ""
    echo 'seq.default { type vorbelnosuch }' >"$work/broken.conf"
    if [ "$device" = yes ]; then
        ALSA_CONFIG_PATH="$work/no-sequencer.conf" check "no MIDI system, the output switched on" \
            "Midi IO: No MIDI system: no JACK server is running and the ALSA sequencer cannot be opened." \
            --output-on
        ALSA_CONFIG_PATH="$work/broken.conf" check "an ALSA sequencer that fails" \
            "Midi IO: the ALSA sequencer cannot be opened (*_snd_seq_vorbelnosuch_open*); no MIDI devices."
    else
        ALSA_CONFIG_PATH="$work/broken.conf" check "an ALSA sequencer that fails" ""
    fi
fi
[ "$failures" -eq 0 ]
