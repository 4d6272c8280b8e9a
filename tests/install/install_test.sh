#!/bin/sh
# The README's install lines, as written there, into a home and a root of the test's own: a line
# whose prefix is in the home runs with HOME set to the test's, every other one with DESTDIR set
# to the test's root (so `--prefix /usr/local` lands in ROOT/usr/local). Then every installed
# plug-in is found where its hosts look and run for a block from there, and the installed tools
# convert a file with the installed plug-in and presets.
#
# Usage: install_test.sh README BUILD-FOLDER INSTALLED-PLUGIN-CHECK
readme=$1
build=$(cd "$2" && pwd)
check=$3
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../../examples

work=$(mktemp -d /tmp/vorbel-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
home=$work/home root=$work/root
mkdir -p "$home" "$root"

# The README's install commands: its code lines that start with `cmake --install build/linux`.
grep -E '^    cmake --install build/linux ' "$readme" | sed 's/^    //' >"$work/lines"
count=$(wc -l <"$work/lines")
if [ "$count" -lt 3 ]; then
    echo "FAILED: the README has $count install lines for build/linux; expected the whole" \
        "install and one for each plug-in format"
    exit 1
fi

failed=0
while IFS= read -r line; do
    command=$(printf '%s\n' "$line" | sed "s|build/linux|$build|")
    case $line in
    *"~"*) destdir= ;;
    *) destdir=$root ;;
    esac
    echo "+ $line"
    if ! HOME=$home DESTDIR=$destdir sh -c "$command" >"$work/install.log" 2>&1; then
        cat "$work/install.log"
        echo "FAILED: $line"
        failed=1
    fi
done <"$work/lines"
[ $failed -eq 0 ] || exit 1

# What each line put where hosts look: Ardour's list of VST folders has /usr/local/lib/vst, other
# Linux hosts ~/.vst; every LV2 host looks in ~/.lv2 and /usr/local/lib/lv2.
expect_installed() {
    [ -e "$1" ] || { echo "FAILED: nothing installed at ${1#"$work"/}"; failed=1; return 1; }
}
expect_installed "$root/usr/local/lib/vst/vorbel.so" &&
    { "$check" vst "$root/usr/local/lib/vst/vorbel.so" || failed=1; }
expect_installed "$home/.vst/vorbel.so" && { "$check" vst "$home/.vst/vorbel.so" || failed=1; }
expect_installed "$root/usr/local/lib/lv2/vorbel.lv2" &&
    { LV2_PATH=$root/usr/local/lib/lv2 "$check" lv2 "$root/usr/local/lib/lv2/vorbel.lv2" || failed=1; }
# lilv's own folders, the home's first: LV2_PATH unset.
expect_installed "$home/.lv2/vorbel.lv2" &&
    { (unset LV2_PATH; HOME=$home "$check" lv2 "$home/.lv2/vorbel.lv2") || failed=1; }

# The VST 3 bundle where VST 3 hosts look, with its presets beside it (loaded by tests/vst3/ from
# the build folder).
expect_installed "$root/usr/local/lib/vst3/vorbel.vst3/Contents/x86_64-linux/vorbel.so"
expect_installed "$home/.vst3/vorbel.vst3/Contents/x86_64-linux/vorbel.so"
expect_installed "$home/.vst3/presets/Pemsik/vorbel ^11-17-2003/level-gate.vstpreset"

# The installed tools find the installed plug-in and presets by themselves.
bin=$root/usr/local/bin
if expect_installed "$bin/vorbel-render" && expect_installed "$bin/vorbel-info"; then
    sh "$examples/make-example-recording.sh" "$work/example.wav" >/dev/null 2>&1 ||
        { echo "FAILED: the example recording cannot be made"; exit 1; }
    if "$bin/vorbel-render" --preset drum-notes "$work/example.wav" -o "$work/example.mid" \
        >"$work/render.log" 2>&1 && [ -s "$work/example.mid" ]; then
        grep -E '^(plug-in|messages|wrote)' "$work/render.log" | sed 's/^/vorbel-render: /'
    else
        cat "$work/render.log"
        echo "FAILED: the installed vorbel-render did not convert the example"
        failed=1
    fi
    if "$bin/vorbel-info" >"$work/info.log" 2>&1 &&
        grep -q "^library  *$root/usr/local/lib/vst/vorbel.so$" "$work/info.log"; then
        head -n 2 "$work/info.log" | sed 's/^/vorbel-info: /'
    else
        cat "$work/info.log"
        echo "FAILED: the installed vorbel-info did not show the installed plug-in"
        failed=1
    fi
fi
for page in vorbel-render vorbel-info; do
    manual=$root/usr/local/share/man/man1/$page.1.gz
    expect_installed "$manual" && ! gzip -dc "$manual" | grep -q '^\.SH DESCRIPTION' &&
        { echo "FAILED: $page's manual page has no description"; failed=1; }
done
exit $failed
