#!/usr/bin/env bash
# Installs the Debian packages that are missing: `example` for building and running the main
# job, `all` (the default) for the whole test suite as well.
set -euo pipefail

# Building the Linux library and the tools, and making the example recording.
# lv2-dev for the LV2 bundle, liblilv-dev and libjack-jackd2-dev for the tests that configure
# beside it.
packages=(cmake g++ pkg-config python3 googletest libgtest-dev libbenchmark-dev librtmidi-dev
          libsndfile1-dev sox lv2-dev liblilv-dev libjack-jackd2-dev)
if [ "${1:-all}" = all ]; then
    packages+=(
        clang libclang-rt-14-dev
        g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
        wine wine32:i386 wine64
        jackd2 python3-mido dpf-plugins-vst time
        jalv sordi ardour
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them as root: dpkg --add-architecture i386 && apt-get update && apt-get install ${missing[*]}" >&2
    exit 1
fi
# wine32 comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
echo "installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
