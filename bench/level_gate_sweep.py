#!/usr/bin/python3
"""Looks for a setting of the plug-in's note mode that finds drum hits: level-gate with every
combination of the level a note starts at, how far below it the note ends, the envelope's attack
and decay, on the dry loops of the tuning kits at full level (tests/tools/recording_corpus.py).
Prints the best setting without an extra note, the best with at most 5 % extra, and the one that
found the most.

A note starts where level x scale + offset reaches 1 (the top note) and ends where it falls to the
next note the scale lets through: one step below with f beside g in the scale, twelve below with g
alone. So scale and offset (range max and range min) follow from the two levels.

Runs with Debian's python3 and python3-mido; on all processor cores.

Usage: bench/level_gate_sweep.py [BUILD_FOLDER]     (default: build/linux)
"""

import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import preset_measures  # noqa: E402
import recording_corpus as corpus  # noqa: E402

SCALE_NAMES = ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "b", "h"]
START_LEVELS_DB = range(-42, -5, 3)
HYSTERESIS_DB = (0.5, 1, 2, 3, 6, 10, 15, 20)
DECAYS = (0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5)
ATTACKS = (0.001, 0.003, 0.01)
HIGHEST_SCALE = 4.0


def gate(start_db, hysteresis_db, decay, attack):
    """The options of one setting, or None where the range cannot reach it."""
    start, end = 10 ** (start_db / 20), 10 ** ((start_db - hysteresis_db) / 20)
    # The note ends one step below the top with f let through, twelve below with g alone.
    for steps_below, scale_notes in ((1, ("f", "g")), (11, ("g",))):
        scale = (steps_below / 127) / (start - end)
        offset = 1 - scale * start
        if 0 < scale <= HIGHEST_SCALE and 0 <= offset < 1:
            options = ["--preset", "level-gate", "--raw", f"range max={scale / 4}",
                       "--raw", f"range min={offset}", "--raw", f"envelope decay={decay}",
                       "--raw", f"envelope attack={attack}"]
            for name in SCALE_NAMES:
                options += ["--raw", f"{name}={1 if name in scale_notes else 0}"]
            return options
    return None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "linux")
    tool = os.path.join(build, "tools", "vorbel-render")
    with tempfile.TemporaryDirectory() as work:
        loops = [r for r in corpus.drum_recordings(work)
                 if r.kit in corpus.TUNING_KITS and r.kind in corpus.DRY and r.level_db == 0]
        hits = sum(len(r.onsets) for r in loops)
        settings = [((s, h, d, a), gate(s, h, d, a)) for s in START_LEVELS_DB
                    for h in HYSTERESIS_DB for d in DECAYS for a in ATTACKS]
        settings = [(key, options) for key, options in settings if options]

        def totals(setting):
            key, options = setting
            found = extra = 0
            for index, loop in enumerate(loops):
                midi = os.path.join(work, f"{abs(hash(key))}-{index}.mid")
                messages = preset_measures.render(tool, loop.path, midi, *options)
                loop_found, _, loop_extra, _ = preset_measures.match_hits(
                    loop.onsets, preset_measures.note_on_times(messages))
                found += loop_found
                extra += loop_extra
            return key, found, extra

        with ThreadPoolExecutor(os.cpu_count()) as pool:
            results = list(pool.map(totals, settings))

    def line(title, result):
        (start, hysteresis, decay, attack), found, extra = result
        print(f"{title}: starts at {start} dB, ends {hysteresis} dB below, attack "
              f"{1000 * attack:g} ms, decay {1000 * decay:g} ms: {found} of {hits} hits "
              f"({100 * found / hits:.0f} %), {extra} extra ({100 * extra / hits:.0f} %)")

    print(f"{len(results)} settings on {len(loops)} dry loops, {hits} hits")
    line("best without an extra note", max((r for r in results if r[2] == 0),
                                           key=lambda r: r[1]))
    line("best with at most 5 % extra", max((r for r in results if r[2] <= 0.05 * hits),
                                            key=lambda r: r[1]))
    line("most found", max(results, key=lambda r: r[1]))


if __name__ == "__main__":
    main()
