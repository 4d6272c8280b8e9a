# Sourced by the benchmarks of vorbel-render, after they set tool: checks what they need, makes
# the scratch folder work (removed at the end) and defines fail and measure.

fail() {
    echo "$0: $*" >&2
    exit 1
}
[ -x "$tool" ] || fail "$tool: not built; build vorbel and vorbel-render first"
command -v sox >/dev/null || fail "needs sox (Debian package sox)"
[ -x /usr/bin/time ] || fail "needs /usr/bin/time (Debian package time)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Runs a command under /usr/bin/time; prints "seconds peak-kilobytes".
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/stdout" 2>"$work/stderr" ||
        fail "$* failed: $(tail -n 1 "$work/stderr")"
    cat "$work/time"
}
