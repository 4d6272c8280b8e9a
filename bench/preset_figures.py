#!/usr/bin/python3
"""Measures every preset that comes with vorbel-render on the recordings of the tests (built from
hydrogen-drumkits, sox and espeak-ng; tests/tools/recording_corpus.py) and prints the README's
tables: for note presets the hits found / missed / extra on every loop at every level, with the
delay of the note-ons at full level; for controller presets the first movement after a hit on the
dry loops, the ripple on the held tone and the messages a second with and without --thin.

Runs with Debian's python3 and python3-mido.

Usage: bench/preset_figures.py [BUILD_FOLDER [PRESET...]]     (default: build/linux, all)
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import preset_measures  # noqa: E402
import recording_corpus as corpus  # noqa: E402


# The first line of a preset that only keeps an old name, whose figures are its new name's.
ALIAS = "The old name of "


def listed_presets(tool):
    lines = subprocess.run([tool, "--list-presets"], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    return [line.split()[0] for line in lines[1:]
            if line.startswith("  ") and not line.split(None, 1)[1].startswith(ALIAS)]


def milliseconds(figures):
    return " / ".join(f"{x + 0.0:.1f}" for x in figures) + " ms"


def is_note_preset(tool, recordings, work, preset):
    loop = next(r for r in recordings if r.kind in corpus.DRY and r.level_db == 0)
    midi = os.path.join(work, "probe.mid")
    messages = preset_measures.render(tool, loop.path, midi, "--preset", preset)
    return bool(preset_measures.note_on_times(messages))


def note_table(tool, recordings, work, preset):
    print(f"`{preset}`: hits found / missed / extra at each level, and the delay of the note-ons "
          "at full level (min / median / max)\n")
    print("| loop | hits | " + " | ".join(f"{level} dB" for level in corpus.LEVELS_DB) +
          " | delay at 0 dB |")
    print("|---|---|" + "---|" * (len(corpus.LEVELS_DB) + 1))
    loops = [r for r in recordings if r.onsets]
    for name in dict.fromkeys(corpus.loop_name(r.kit, r.kind) for r in loops):
        row = [r for r in loops if corpus.loop_name(r.kit, r.kind) == name]
        figures = [preset_measures.note_figures(tool, r, work, ["--preset", preset]) for r in row]
        held_out = " (held out)" if row[0].kit == corpus.HELD_OUT_KIT else ""
        delays = milliseconds(figures[0].delays) if figures[0].found else "-"
        print(f"| {name}{held_out} | {len(row[0].onsets)} | " +
              " | ".join(f"{f.found}/{f.missed}/{f.extra}" for f in figures) + f" | {delays} |")
    print()


def controller_row(tool, recordings, work, preset, kits):
    loops = [r for r in recordings
             if r.kit in kits and r.kind in corpus.DRY and r.level_db == 0]
    tone = next(r for r in recordings if r.kind == "tone")
    speech = next(r for r in recordings if r.kind == "speech")
    return preset_measures.controller_figures(tool, loops, tone, speech, work,
                                              ["--preset", preset])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "linux")
    tool = os.path.join(build, "tools", "vorbel-render")
    missing = corpus.available()
    if missing:
        sys.exit(f"preset_figures.py: {missing}")
    with tempfile.TemporaryDirectory() as work:
        recordings = corpus.make_corpus(work)
        presets = sys.argv[2:] or listed_presets(tool)
        notes = [p for p in presets if is_note_preset(tool, recordings, work, p)]
        controllers = [p for p in presets if p not in notes]
        for preset in notes:
            note_table(tool, recordings, work, preset)
        if controllers:
            print("| preset | first movement after a hit, dry loops | the same, held-out kit | "
                  "ripple on the held tone | messages a second on the tone (with --thin) | "
                  "on speech (with --thin) |")
            print("|---|---|---|---|---|---|")
        for preset in controllers:
            tuning = controller_row(tool, recordings, work, preset, corpus.TUNING_KITS)
            held = controller_row(tool, recordings, work, preset, [corpus.HELD_OUT_KIT])
            print(f"| {preset} | {milliseconds(tuning.first_movement)} | "
                  f"{milliseconds(held.first_movement)} | {tuning.ripple} steps | "
                  f"{tuning.tone_rate:.0f} ({tuning.tone_thin_rate:.0f}) | "
                  f"{tuning.speech_rate:.0f} ({tuning.speech_thin_rate:.0f}) |")


if __name__ == "__main__":
    main()
