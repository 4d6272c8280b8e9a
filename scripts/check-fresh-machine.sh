#!/usr/bin/env bash
# Proves the README's two commands on really fresh machines: makes a minimal Debian 12 system
# with debootstrap from this machine's apt mirror, gets the source the way the README says
# (installs git, clones the current commit), and runs scripts/run-example.sh and then
# scripts/test.sh in it; then the same in a second fresh system in the opposite order. Prints
# each command's result and time, the last lines it printed and the tests it skipped.
#
# Run by hand as root, not by CI: it needs a few GB in the temporary folder and takes as long as
# the two test commands. The systems are removed afterwards; their logs stay.
#
# Usage: scripts/check-fresh-machine.sh [--keep] [--at-once] [--cpus N] [--only readme|opposite]
#   --keep      keep the systems (and print where they are)
#   --only      one system, in the README's order or the opposite one (to check one again)
#   --at-once   run the two systems at the same time instead of one after the other
#   --cpus N    give each system N processors (test.sh builds with as many jobs as it sees)
set -euo pipefail

readme_order=(scripts/run-example.sh scripts/test.sh)
reverse_order=(scripts/test.sh scripts/run-example.sh)

# The part that runs in a mount namespace of its own: whatever is mounted for the chroot
# disappears with the namespace, even if this script is killed, and the folder is never removed
# while something is mounted in it.
inside() {
    root=$1 logs=$2 name=$3 cpus=$4
    shift 4
    commit=$(git -C "$root/root/source.git" rev-parse HEAD)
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
    run_step "getting the source" "apt-get update -qq && apt-get install -y -qq git >/dev/null &&
        git -c advice.detachedHead=false clone -q /root/source.git /root/vorbel &&
        git -C /root/vorbel checkout -q --detach $commit" || exit 1
    for command in "$@"; do
        run_step "$command" "cd /root/vorbel && $command" || true
    done
    return $failed
}

main() {
    keep=false at_once=false cpus=$(nproc) only=
    while [ $# -ne 0 ]; do
        case $1 in
        --keep) keep=true ;;
        --at-once) at_once=true ;;
        --cpus)
            cpus=$2
            shift
            ;;
        --only)
            only=${2:-}
            if [ "$only" != readme ] && [ "$only" != opposite ]; then
                echo "usage: $0 [--keep] [--at-once] [--cpus N] [--only readme|opposite]" >&2
                exit 2
            fi
            shift
            ;;
        *)
            echo "usage: $0 [--keep] [--at-once] [--cpus N] [--only readme|opposite]" >&2
            exit 2
            ;;
        esac
        shift
    done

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

    # This machine's Debian sources, one "URI suite components" a line, from the one-line and the
    # deb822 formats alike.
    debian_sources() {
        local file
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] && awk '$1 == "deb" {
                sub(/\[[^]]*\] */, "")
                components = $4; for (i = 5; i <= NF; i++) components = components " " $i
                print $2, $3, components }' "$file"
        done
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] && awk '
                function flush() {
                    if (types ~ /(^| )deb( |$)/ && enabled != "no")
                        for (u = 1; u <= nu; u++)
                            for (s = 1; s <= ns; s++) print uris[u], suites[s], components
                    types = ""; enabled = ""; nu = 0; ns = 0; components = ""
                }
                /^[ \t]*$/ { flush(); next }
                /^#/ { next }
                { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ /, "") }
                key == "types" { types = $0 }
                key == "enabled" { enabled = tolower($0) }
                key == "uris" { nu = split($0, uris, " ") }
                key == "suites" { ns = split($0, suites, " ") }
                key == "components" { components = $0 }
                END { flush() }' "$file"
        done
    }
    sources=$(debian_sources | awk '$2 ~ /^bookworm(-|$)/')
    mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
    if [ -z "$mirror" ]; then
        echo "check-fresh-machine: no bookworm mirror in /etc/apt/sources.list(.d)" >&2
        exit 1
    fi

    work=$(mktemp -d "${TMPDIR:-/var/tmp}/vorbel-fresh.XXXXXX")
    logs="$work/logs"
    mkdir -p "$logs" "$work/debs"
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
        rm -rf "$work/debs" "$work/check.sh"
        echo "systems removed; logs in $logs"
    }
    trap remove_systems EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    echo "commit $commit, mirror $mirror, $cpus processors for each system"

    # A fresh system: debootstrap's packages (cached for the second one), this machine's Debian
    # sources, and the repository at the current commit where the README's clone fetches it.
    make_system() {
        local root=$1 start=$SECONDS
        if ! debootstrap --variant=minbase --cache-dir="$work/debs" bookworm "$root" "$mirror" \
            >"$logs/$(basename "$root")-debootstrap.log" 2>&1; then
            tail -n 20 "$logs/$(basename "$root")-debootstrap.log" >&2
            echo "check-fresh-machine: debootstrap failed for $root" >&2
            return 1
        fi
        awk '{ $3 = $3; print "deb " $0 }' <<<"$sources" >"$root/etc/apt/sources.list"
        # A chroot has no init: services that packages would start are left alone.
        printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
        chmod +x "$root/usr/sbin/policy-rc.d"
        cp /etc/resolv.conf "$root/etc/resolv.conf"
        git clone -q --bare --no-local "$repository" "$root/root/source.git" &&
            git -C "$root/root/source.git" update-ref --no-deref HEAD "$commit" || return 1
        echo "$(basename "$root"): fresh Debian 12 (minbase) in $((SECONDS - start)) s"
    }

    # Each system gets its own processors when both run at once.
    cpu_list() {
        local first=$(($1 * cpus))
        local total
        total=$(nproc)
        [ $((first + cpus)) -le "$total" ] || first=0
        echo "$first-$((first + cpus - 1))"
    }

    run_in_system() {
        local index=$1
        shift
        unshare --mount --propagation private bash "$work/check.sh" --inside \
            "$work/system-$index" "$logs" "system-$index" "$(cpu_list "$index")" "$@"
    }

    SECONDS=0
    status=0
    if $at_once; then
        # One debootstrap after the other: they share the package cache.
        make_system "$work/system-0" && make_system "$work/system-1" || exit 1
        run_in_system 0 "${readme_order[@]}" >"$logs/system-0.out" 2>&1 &
        first=$!
        run_in_system 1 "${reverse_order[@]}" >"$logs/system-1.out" 2>&1 &
        second=$!
        trap 'kill $first $second 2>/dev/null; wait; remove_systems' EXIT
        wait $first || status=1
        wait $second || status=1
        trap remove_systems EXIT
        cat "$logs/system-0.out" "$logs/system-1.out"
    else
        if [ "$only" != opposite ]; then
            { make_system "$work/system-0" && run_in_system 0 "${readme_order[@]}"; } || status=1
        fi
        if [ "$only" != readme ]; then
            { make_system "$work/system-1" && run_in_system 1 "${reverse_order[@]}"; } || status=1
        fi
    fi
    case $only in
    readme) checked="README order (system-0)" ;;
    opposite) checked="the opposite order (system-1)" ;;
    *) checked="README order (system-0) and the opposite order (system-1)" ;;
    esac
    echo "$checked:" \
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
