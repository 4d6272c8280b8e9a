#!/bin/sh
# The bundle's Turtle files against the LV2 schemas that Debian's lv2-dev installs: its
# vocabulary bundles under /usr/lib/lv2, which together hold the RDF, OWL and LV2 vocabularies.
# The package's own file list names them, rather than whatever other bundles lie beside them.
#
# Usage: validate_turtle.sh BUNDLE-FOLDER
# Where sord_validate or the schemas are missing, the test is unavailable
# (tests/support/unavailable.sh).
bundle=$1
. "$(cd "$(dirname "$0")" && pwd)/../support/unavailable.sh"

command -v sord_validate >/dev/null ||
    unavailable "sord_validate is not installed (Debian package sordi)"
schemas=$(dpkg -L lv2-dev 2>/dev/null | grep '^/usr/lib/lv2/.*\.ttl$' | tr '\n' ' ')
case $schemas in
*/core.lv2/lv2core.ttl*) ;;
*) unavailable "the LV2 schemas are not installed (Debian package lv2-dev)" ;;
esac

# sord_validate exits 0 even when it finds errors; its summary line counts them.
# shellcheck disable=SC2086
report=$(sord_validate $schemas "$bundle"/*.ttl 2>&1)
summary=$(echo "$report" | grep '^Found')
echo "$summary"
case $summary in
"Found 0 errors"*) exit 0 ;;
*)
    echo "FAILED:"
    echo "$report" | grep -v '^Found' | head -n 40
    exit 1
    ;;
esac
