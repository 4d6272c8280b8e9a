#!/usr/bin/env bash
# Builds and tests everything: Linux, the 32-bit and 64-bit Windows DLLs under wine, the whole
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the concurrency tests under
# ThreadSanitizer, and each fuzz target for a bounded time from its seeds. Every preset runs even
# when an earlier one failed; the script fails at the end if any did.
#
# Each preset runs its CMake workflow (configure, build, test; CMakePresets.json), in
# build/<preset>. Under wine a test case that fails runs once more (the Windows test presets'
# repeat until-pass): on a loaded machine wine now and then fails to start a process or crashes
# one as it exits after all its tests passed; a fault of ours fails both runs. VORBEL_PRESETS picks the presets (default: all of them), VORBEL_FUZZ_SECONDS the
# time of each fuzz target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

# The workflows build and test with as many jobs as there are processors, unless told otherwise.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
fuzz_seconds=${VORBEL_FUZZ_SECONDS:-60}
fuzz_targets=(fuzz_dispatcher fuzz_midi_input fuzz_lv2 fuzz_vst3 fuzz_trigger fuzz_trigger_dispatcher)

# A private wine prefix, made anew, so that nothing of the machine's own leaks into the tests.
WINEPREFIX=$(mktemp -d /tmp/vorbel-wine.XXXXXX)
fuzz_work=$(mktemp -d /tmp/vorbel-fuzz.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX" "$fuzz_work"' EXIT
wineboot --init >/dev/null 2>&1 || true

# The first sanitizer report ends the program with a failing exit code, and so the test.
export ASAN_OPTIONS="halt_on_error=1:exitcode=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"

# Each target first runs the inputs that once made it fail, then fuzzes from its seeds, both
# targets at once. A new corpus grows in a scratch folder; an input that fails is written into
# the target's regression folder, to be committed as a regression case.
fuzz() {
    local build=$1 failed=0 target
    local -A runs
    for target in "${fuzz_targets[@]}"; do
        local program=$build/tests/fuzz/$target regressions=$PWD/tests/fuzz/regressions/$target
        mkdir -p "$fuzz_work/$target" "$regressions"
        (
            if compgen -G "$regressions/*" >/dev/null; then
                "$program" -artifact_prefix="$fuzz_work/$target-" "$regressions"/* || exit 1
            fi
            "$program" -max_total_time="$fuzz_seconds" -timeout=20 -artifact_prefix="$regressions/" \
                "$fuzz_work/$target" "tests/fuzz/corpus/$target"
        ) >"$fuzz_work/$target.log" 2>&1 &
        runs[$target]=$!
    done
    for target in "${fuzz_targets[@]}"; do
        if wait "${runs[$target]}"; then
            echo "$target: $(grep -E '^Done' "$fuzz_work/$target.log")"
        else
            echo "$target failed:"
            grep -E 'defect|runtime error|ERROR|SUMMARY|Test unit written|Running' "$fuzz_work/$target.log" | tail -n 20
            failed=1
        fi
    done
    return $failed
}

# ctest names a skipped test but not why; the tests print their reasons into its log.
skip_reasons() {
    grep -h '^SKIPPED: ' "$1/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true
}

run_preset() {
    local preset=$1 status=0
    cmake --workflow --preset "$preset" || status=$?
    skip_reasons "build/$preset"
    [ $status -eq 0 ] || return 1
    if [ "$preset" = fuzz ]; then
        fuzz build/fuzz
    fi
}

failed=()
presets=(${VORBEL_PRESETS:-linux win32 win64 asan tsan fuzz})
for preset in "${presets[@]}"; do
    echo "=== $preset"
    SECONDS=0
    if run_preset "$preset"; then
        echo "=== $preset passed in $SECONDS s"
    else
        echo "=== $preset FAILED after $SECONDS s"
        failed+=("$preset")
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
