#!/usr/bin/env bash
# Proves the README on really fresh machines of each Debian release it names: makes minimal
# systems with debootstrap from deb.debian.org, gets the source the way the README says (installs
# git, clones the current commit), and runs scripts/run-example.sh, scripts/test.sh and the
# package build in one system, and the two commands in the opposite order in a second one. Then
# the package check: a third fresh system, without any of the build's packages, installs the
# package built in the first with `apt-get install ./vorbel_*.deb`, and the installed
# vorbel-render converts a file, vorbel-info loads the plug-in from /usr/lib/vst and lv2ls lists
# the LV2 bundle. Prints each step's result and time, the last lines it printed and the tests it
# skipped.
#
# Every system runs in a mount and a System V IPC namespace of its own: JACK keeps its registry
# in System V IPC, so systems that run side by side (--at-once) never see each other's servers.
#
# Run by hand as root, not by CI: it needs a few GB a system in the temporary folder and takes as
# long as the two test commands. The systems are removed afterwards; their logs stay.
#
# Usage: scripts/check-fresh-machine.sh [RELEASE...] [--keep] [--at-once] [--cpus N]
#                                       [--only readme|opposite|package]
#   RELEASE     bookworm (Debian 12), trixie (Debian 13); both when none is named
#   --keep      keep the systems (and print where they are)
#   --only      one system a release: the README's order (and the package check after it), the
#               opposite order, or the package check alone on a package built in a fresh system
#               that runs only scripts/run-example.sh
#   --at-once   run the build systems of every release at the same time
#   --cpus N    give each system N processors (test.sh builds with as many jobs as it sees)
set -euo pipefail

readme_order=(scripts/run-example.sh scripts/test.sh)
reverse_order=(scripts/test.sh scripts/run-example.sh)
# The README's package line and the Windows zip, after the commands above.
package_step='cmake --build build/linux -j "$(nproc)" --target package'
windows_zip_step='scripts/make-windows-zip.sh && python3 -m zipfile -l build/vorbel-*-windows.zip'
usage="usage: $0 [bookworm|trixie]... [--keep] [--at-once] [--cpus N] [--only readme|opposite|package]"

# The part that runs in a mount namespace of its own: whatever is mounted for the chroot
# disappears with the namespace, even if this script is killed, and the folder is never removed
# while something is mounted in it.
inside() {
    root=$1 logs=$2 name=$3 cpus=$4 mode=$5
    shift 5
    mounted=()
    unmount_all() {
        # Processes still running in the system were started by this script.
        local process
        for process in /proc/[0-9]*; do
            if [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ]; then
                kill -KILL "${process#/proc/}" 2>/dev/null || true
            fi
        done
        local index
        for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
            umount "${mounted[index]}" || umount -l "${mounted[index]}" || true
        done
    }
    trap unmount_all EXIT
    mount_in() {
        mount "$@"
        mounted+=("${*: -1}")
    }
    mount_in -t proc proc "$root/proc"
    mount_in -t sysfs sysfs "$root/sys"
    mount_in --bind /dev "$root/dev"
    mount_in --bind /dev/pts "$root/dev/pts"
    mount_in -t tmpfs -o mode=1777,size=4g tmpfs "$root/dev/shm"

    in_system() {
        taskset -c "$cpus" chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            bash -c "$1"
    }
    # Step by step: what a user does before the README's commands, then the commands.
    failed=0
    run_step() {
        local label=$1 command=$2 log="$logs/$name-${1//[^a-z0-9-]/_}.log" result
        local start=$SECONDS
        if in_system "$command" >"$log" 2>&1; then result=passed; else result=FAILED; failed=1; fi
        printf '%s: %s %s in %d s (log %s)\n' "$name" "$label" "$result" $((SECONDS - start)) "$log"
        # The test command's verdict for each preset, with the skipped tests and the JACK tests
        # in it; of anything else, its last lines.
        {
            if grep -q '^=== ' "$log"; then
                awk '/^=== / { preset = $2 }
                     /^=== .* (passed|FAILED)/ || /^failed:/ { print; next }
                     /\*\*\*Skipped|^SKIPPED: |: RtMidiOverJack\./ {
                         sub(/^ */, ""); print "  " preset ": " $0 }' "$log"
            fi
            if [ $result = FAILED ] || ! grep -q '^=== ' "$log"; then
                tail -n "$([ $result = passed ] && echo 6 || echo 40)" "$log"
            fi
        } | sed "s/^/    /"
        [ $result = passed ]
    }
    if [ "$mode" = package ]; then
        # Nothing of the build is here: only the package, a recording, and what apt brings.
        run_step "apt-get install ./vorbel_*.deb" "cd /root && apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y ./vorbel_*.deb &&
            dpkg-query -W -f='\${Package} \${Version}\nDepends: \${Depends}\n' vorbel" || exit 1
        run_step "the installed vorbel-render converts a file" "cd /root &&
            vorbel-render --preset drum-notes drum-loop.wav -o drum-loop.mid &&
            test -s drum-loop.mid && vorbel-render --version && ls -l drum-loop.mid" || true
        run_step "vorbel-info loads the plug-in from /usr/lib/vst" "cd /root && vorbel-info >info.txt &&
            grep -qx 'library         /usr/lib/vst/vorbel.so' info.txt && head -n 5 info.txt" || true
        run_step "lv2ls lists the installed bundle" "cd /root &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lilv-utils >/dev/null &&
            lv2ls | tee lv2ls.txt && grep -qx 'https://vorbel.invalid/lv2/vorbel' lv2ls.txt &&
            lv2info https://vorbel.invalid/lv2/vorbel | grep -E '^[[:space:]](Name|Bundle|Binary):'" || true
        run_step "the manual pages, the README and the licence are installed" "
            dpkg -L vorbel | grep -E 'man1/vorbel-(render|info)\.1\.gz|doc/vorbel/(README\.md|LICENSE|copyright)$' &&
            test \$(dpkg -L vorbel | grep -cE 'man1/vorbel-(render|info)\.1\.gz|doc/vorbel/(README\.md|LICENSE|copyright)$') -eq 5" || true
        run_step "apt-get purge vorbel leaves nothing behind" "apt-get purge -y -qq vorbel >/dev/null &&
            ! test -e /usr/lib/vst/vorbel.so && ! test -e /usr/lib/lv2/vorbel.lv2 &&
            ! test -e /usr/bin/vorbel-render" || true
        return $failed
    fi
    commit=$(git -C "$root/root/source.git" rev-parse HEAD)
    run_step "getting the source" "apt-get update && apt-get install -y git &&
        git -c advice.detachedHead=false clone -q /root/source.git /root/vorbel &&
        git -C /root/vorbel checkout -q --detach $commit" || exit 1
    for command in "$@"; do
        run_step "$command" "cd /root/vorbel && $command" || true
    done
    return $failed
}

main() {
    keep=false at_once=false cpus=$(nproc) only= releases=()
    while [ $# -ne 0 ]; do
        case $1 in
        bookworm | trixie) releases+=("$1") ;;
        --keep) keep=true ;;
        --at-once) at_once=true ;;
        --cpus)
            cpus=${2:-}
            [[ $cpus =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
            shift
            ;;
        --only)
            only=${2:-}
            case $only in
            readme | opposite | package) ;;
            *) echo "$usage" >&2; exit 2 ;;
            esac
            shift
            ;;
        *)
            echo "$usage" >&2
            exit 2
            ;;
        esac
        shift
    done
    [ ${#releases[@]} -ne 0 ] || releases=(bookworm trixie)

    if [ "$(id -u)" -ne 0 ]; then
        echo "check-fresh-machine: debootstrap and chroot need root" >&2
        exit 1
    fi
    if ! command -v debootstrap >/dev/null; then
        echo "check-fresh-machine: debootstrap is missing (apt-get install debootstrap)" >&2
        exit 1
    fi
    self=$(readlink -f "$0")
    repository=$(dirname "$(dirname "$self")")
    commit=$(git -C "$repository" rev-parse HEAD)
    if [ -n "$(git -C "$repository" status --porcelain --untracked-files=no)" ]; then
        echo "note: uncommitted changes are not checked; the systems get commit $commit"
    fi
    mirror=http://deb.debian.org/debian
    security=http://deb.debian.org/debian-security

    work=$(mktemp -d "${TMPDIR:-/var/tmp}/vorbel-fresh.XXXXXX")
    logs="$work/logs"
    mkdir -p "$logs"
    cp "$self" "$work/check.sh"
    remove_systems() {
        $keep && { echo "systems kept in $work"; return; }
        local system
        for system in "$work"/system-*; do
            [ -d "$system" ] || continue
            if grep -q " $system/" /proc/self/mounts; then
                echo "check-fresh-machine: $system still has mounts; left in place" >&2
            else
                rm -rf --one-file-system "$system"
            fi
        done
        rm -rf "$work"/debs-* "$work/check.sh"
        echo "systems removed; logs in $logs"
    }
    trap remove_systems EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    echo "commit $commit, releases ${releases[*]} from $mirror, $cpus processors for each system"

    # A fresh system of a release: debootstrap's packages (cached for the release's other
    # systems), the release's Debian sources, and, for a build system, the repository at the
    # current commit where the README's clone fetches it.
    make_system() {
        local release=$1 root=$2 kind=$3 start=$SECONDS name
        name=$(basename "$root")
        mkdir -p "$work/debs-$release"
        if ! debootstrap --variant=minbase --cache-dir="$work/debs-$release" "$release" "$root" \
            "$mirror" >"$logs/$name-debootstrap.log" 2>&1; then
            tail -n 20 "$logs/$name-debootstrap.log" >&2
            echo "check-fresh-machine: debootstrap failed for $root" >&2
            return 1
        fi
        {
            echo "deb $mirror $release main"
            echo "deb $mirror $release-updates main"
            echo "deb $security $release-security main"
        } >"$root/etc/apt/sources.list"
        # A chroot has no init: services that packages would start are left alone.
        printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
        chmod +x "$root/usr/sbin/policy-rc.d"
        cp /etc/resolv.conf "$root/etc/resolv.conf"
        if [ "$kind" = build ]; then
            git clone -q --bare --no-local "$repository" "$root/root/source.git" &&
                git -C "$root/root/source.git" update-ref --no-deref HEAD "$commit" || return 1
        fi
        echo "$name: fresh Debian $release (minbase) in $((SECONDS - start)) s"
    }

    # Each system gets processors of its own while they run at once, as long as there are enough.
    cpu_list() {
        local first=$(($1 * cpus)) total
        total=$(nproc)
        [ $((first + cpus)) -le "$total" ] || first=$(((first % total) / cpus * cpus))
        [ $((first + cpus)) -le "$total" ] || first=0
        echo "$first-$((first + cpus - 1))"
    }

    run_in_system() {
        local system=$1 slot=$2 mode=$3
        shift 3
        unshare --mount --ipc --propagation private bash "$work/check.sh" --inside \
            "$work/$system" "$logs" "$system" "$(cpu_list "$slot")" "$mode" "$@"
    }

    # The systems of each release: system-RELEASE-readme, -opposite (build) and -package.
    SECONDS=0
    status=0
    builds=()
    for release in "${releases[@]}"; do
        case $only in
        readme | package) builds+=("$release readme") ;;
        opposite) builds+=("$release opposite") ;;
        *) builds+=("$release readme" "$release opposite") ;;
        esac
    done
    # One debootstrap after the other within a release: they share its package cache.
    for build in "${builds[@]}"; do
        read -r release order <<<"$build"
        make_system "$release" "$work/system-$release-$order" build || exit 1
    done
    commands_of() {
        case $1 in
        readme)
            if [ "$only" = package ]; then
                echo scripts/run-example.sh
            else
                printf '%s\n' "${readme_order[@]}"
            fi
            echo "$package_step"
            [ "$only" = package ] || echo "$windows_zip_step"
            ;;
        opposite) printf '%s\n' "${reverse_order[@]}" ;;
        esac
    }
    run_build() {
        local release=$1 order=$2 slot=$3 commands
        mapfile -t commands < <(commands_of "$order")
        run_in_system "system-$release-$order" "$slot" build "${commands[@]}"
    }
    slot=0
    pids=()
    for build in "${builds[@]}"; do
        read -r release order <<<"$build"
        if $at_once; then
            run_build "$release" "$order" $slot >"$logs/system-$release-$order.out" 2>&1 &
            pids+=($!)
        else
            run_build "$release" "$order" $slot || status=1
        fi
        slot=$((slot + 1))
    done
    if $at_once; then
        trap 'kill "${pids[@]}" 2>/dev/null; wait; remove_systems' EXIT
        for pid in "${pids[@]}"; do
            wait "$pid" || status=1
        done
        trap remove_systems EXIT
        for build in "${builds[@]}"; do
            read -r release order <<<"$build"
            cat "$logs/system-$release-$order.out"
        done
    fi

    # The package check, on the package that the README order's system built.
    if [ "$only" != opposite ]; then
        for release in "${releases[@]}"; do
            built=$work/system-$release-readme/root/vorbel/build/linux
            packaged=$work/system-$release-package
            packages=("$built"/vorbel_*.deb)
            if [ ! -f "${packages[0]}" ]; then
                echo "system-$release-package: no package was built in system-$release-readme"
                status=1
                continue
            fi
            make_system "$release" "$packaged" package || { status=1; continue; }
            cp "${packages[@]}" "$built/example/drum-loop.wav" "$packaged/root/"
            echo "system-$release-package: $(basename "${packages[0]}")"
            run_in_system "system-$release-package" 0 package || status=1
        done
    fi

    echo "${releases[*]}, ${only:-both orders and the package check}:" \
        "$([ $status -eq 0 ] && echo "all passed" || echo FAILED) in $SECONDS s"
    return $status
}

# Parsed whole before anything runs, so that editing this file during a check changes nothing.
if [ "${1:-}" = --inside ]; then
    shift
    inside "$@"
else
    main "$@"
fi
exit
