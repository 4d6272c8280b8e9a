#!/usr/bin/env bash
# Runs a command with its output held back, and shows all of it when the command fails: a
# configure step's progress is noise, but what it said before failing names the missing piece.
#
# Usage: scripts/quietly.sh COMMAND [ARGUMENT...]
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    cat "$log" >&2
    echo "failed (exit code $status): $*" >&2
fi
exit $status
