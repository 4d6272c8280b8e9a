# Sourced by script tests: the shell side of unavailable.h, which describes the rule.
#
#   . "$source_dir/tests/support/unavailable.sh"
#   command -v jalv >/dev/null || unavailable "jalv is not installed (Debian package jalv)"
#
# Under CI (CI=true) it prints the reason and fails the test; elsewhere it prints the reason and
# exits with 77, which ctest shows as skipped when the test is registered with
# vorbel_reports_skips().

unavailable() {
    if [ "${CI:-}" = true ]; then
        echo "FAILED: $* (CI=true: the test command installs and starts this, so it must be" \
            "there)" >&2
        exit 1
    fi
    echo "SKIPPED: $*"
    exit 77
}
