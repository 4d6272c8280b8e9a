#!/usr/bin/env bash
# Installs the Debian packages that are missing: `example` for building and running the example
# (scripts/run-example.sh), `all` (the default) for the whole test suite as well.
#
# One table serves every Debian release: where releases split a thing between packages of
# different names, a line lists them as PACKAGE|PACKAGE and the first one apt offers here is
# taken (the JACK tools left jackd2 for jack-example-tools in Debian 13). Both sets resolve the
# same way whichever is installed first: every package that has alternatives in apt's sense is
# pinned here by name (JACK 2 rather than the old JACK), so installing the rest later adds
# packages and never swaps one out. Before installing, apt's plan is shown; a plan that would
# remove any package stops the script with one line naming it, and nothing is done.
set -euo pipefail

# One package a line: the package (or the packages of which the first that apt offers is taken),
# the set that first needs it, and why. `example` packages are part of `all` too.
package_table=$(
    cat <<'TABLE'
cmake                        example  configures every build
make                         example  the default generator's build program (cmake only recommends it)
g++                          example  the Linux compiler
pkg-config                   example  finds RtMidi and libsndfile for cmake
python3                      example  configuring the tests runs Python helpers
googletest                   example  GoogleTest sources, built with the MinGW compilers
libgtest-dev                 example  GoogleTest for the Linux builds
libbenchmark-dev             example  the benchmarks of the linux preset
libjack-jackd2-dev           example  JACK 2, so that librtmidi-dev never pulls the old libjack-dev that jackd2 removes
librtmidi-dev                example  the hardware MIDI port on Linux
libasound2-dev               example  the MIDI port keeps ALSA's library quiet while it looks for devices
libsndfile1-dev              example  vorbel-render reads audio files
lv2-dev                      example  the LV2 build's headers, and the schemas its Turtle is checked against
liblilv-dev                  example  the LV2 build's tests load the bundle as hosts do
libvst3sdk-dev|juce-modules-source-data example  the VST 3 build's interface headers (in JUCE's sources up to Debian 12)
sox                          example  makes the example recording
help2man                     example  the tools' manual pages, made from their --help
dpkg-dev                     example  dpkg-shlibdeps works out the Debian package's dependencies
file                         example  CPack tells the package's programs and libraries by it
jackd2                       all      the private JACK server of the MIDI port and host tests
jack-example-tools|jackd2    all      jack_wait, jack_lsp and jack_connect (in jackd2 up to Debian 12)
ardour                       all      the plug-in in a real host (Ardour 7 or 8 headless)
jalv                         all      the LV2 build live on JACK, as the README runs it
sordi                        all      sord_validate checks the LV2 build's Turtle
clang                        all      the sanitizer and fuzz presets
libclang-rt-dev              all      the sanitizer and libFuzzer runtimes of the clang above, whatever its version
llvm                         all      llvm-symbolizer of the same version: sanitizer reports name functions, as the leak suppressions do
g++-mingw-w64-i686-posix     all      the 32-bit Windows DLL
g++-mingw-w64-x86-64-posix   all      the 64-bit Windows DLL
wine                         all      runs the Windows tests
wine32:i386                  all      runs the 32-bit Windows tests
wine64                       all      runs the 64-bit Windows tests
python3-mido                 all      the tools tests read the written MIDI files
dpf-plugins-vst              all      a plug-in we did not write, for the host tests
time                         all      the render benchmark measures memory
locales-all                  all      a locale with a decimal comma for the value text tests
hydrogen-drumkits            all      real drum samples for the presets' tests
espeak-ng                    all      speech for the presets' tests
TABLE
)

wanted=${1:-all}
case $wanted in
example | all) ;;
*)
    echo "usage: $0 [example|all]" >&2
    exit 2
    ;;
esac

packages=()
while read -r package set _; do
    [ -n "$package" ] || continue
    if [ "$set" = example ] || [ "$wanted" = all ]; then
        packages+=("$package")
    fi
done <<<"$package_table"

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
offered() {
    apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" && $2 != "(none)" { found = 1 }
        END { exit !found }'
}
# The first of a line's packages that apt offers on this machine; the first of all where apt offers
# none of them, so that apt's own error names it.
choose() {
    local alternative
    for alternative in ${1//|/ }; do
        offered "$alternative" && { echo "$alternative"; return; }
    done
    echo "${1%%|*}"
}

# A line is satisfied when the package chosen for it is installed; the choice is made again once
# the package lists are fresh.
unsatisfied_lines() {
    local line chosen
    for line in "$@"; do
        chosen=$(choose "$line")
        installed "$chosen" || echo "$line"
    done
}
mapfile -t unsatisfied < <(unsatisfied_lines "${packages[@]}")
[ ${#unsatisfied[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    for line in "${unsatisfied[@]}"; do
        if [[ $line == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
            echo "adding the i386 architecture for ${line}"
            dpkg --add-architecture i386
        fi
    done
    echo "updating the package lists"
    apt-get update -qq
    mapfile -t unsatisfied < <(unsatisfied_lines "${unsatisfied[@]}")
    [ ${#unsatisfied[@]} -eq 0 ] && exit 0
fi
missing=()
for line in "${unsatisfied[@]}"; do
    missing+=("$(choose "$line")")
done

i386_packages=()
for package in "${missing[@]}"; do
    [[ $package == *:i386 ]] && i386_packages+=("$package")
done
needs_i386=false
[ ${#i386_packages[@]} -ne 0 ] && needs_i386=true
install_line="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
$needs_i386 && install_line="dpkg --add-architecture i386 && $install_line"

if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them as root: $install_line" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether it may run with real-time priority; the tests run it without.
echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections

# Another apt at work (an unattended upgrade) is waited for rather than taken for a failure.
apt_install=(apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends)
plan=$("${apt_install[@]}" -s "${missing[@]}" 2>&1) || {
    echo "$plan" >&2
    echo "apt cannot install: ${missing[*]}" >&2
    exit 1
}

removed=$(awk '$1 == "Remv" { print $2 }' <<<"$plan" | sort -u | tr '\n' ' ')
if [ -n "$removed" ]; then
    echo "stopped: installing ${missing[*]} would remove ${removed% }; nothing was installed" \
        "(to accept that, run: $install_line)" >&2
    exit 1
fi

# "Inst name [installed version] (new version ...)" upgrades a package; without the brackets it
# adds one.
added=$(awk '$1 == "Inst" && $3 !~ /^\[/ { print $2 }' <<<"$plan" | sort -u | tr '\n' ' ')
upgraded=$(awk '$1 == "Inst" && $3 ~ /^\[/ { print $2 }' <<<"$plan" | sort -u | tr '\n' ' ')
echo "installing ${missing[*]}"
{
    echo "apt adds $(wc -w <<<"$added") packages: ${added% }"
    [ -z "$upgraded" ] || echo "apt upgrades $(wc -w <<<"$upgraded") packages: ${upgraded% }"
} | fold -s -w 100
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# --no-remove makes apt stop rather than remove anything the plan above did not show.
if ! "${apt_install[@]}" --no-remove -q "${missing[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "apt-get install failed: $install_line" >&2
    exit 1
fi
echo "installed ${missing[*]}"
