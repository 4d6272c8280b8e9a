#!/usr/bin/python3
"""Runs every preset of vorbel-render on the drum pattern of its tests and prints, per preset,
the messages in the file with and without --thin, the note-ons per hit, and the delay from each
hit to the first message it causes: the first note-on, or the first value above the one that
stood before the hit.

Runs with Debian's python3 and python3-mido.

Usage: bench/preset_figures.py [BUILD_FOLDER]     (default: build/linux)
"""

import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import drum_pattern  # noqa: E402
import mido  # noqa: E402

PRESETS = ["expression", "modulation", "pitch-bend-up", "drum-notes"]
# A message on its hit's sample lies on the nearest tick of the file, which may come first.
EARLY = 0.001


def messages(tool, recording, midi, *args):
    subprocess.run([tool, recording, "-o", midi, *args], check=True, capture_output=True)
    now, found = 0.0, []
    for message in mido.MidiFile(midi):
        now += message.time
        if not message.is_meta:
            found.append((now, tuple(message.bytes())))
    return found


def milliseconds(seconds):
    # A message on the hit's own sample is 0.0, never "-0.0".
    return f"{1000 * seconds + 0.0:.1f}".replace("-0.0", "0.0")


def value(message):
    status = message[0] & 0xF0
    return message[1] | message[2] << 7 if status == 0xE0 else message[-1]


def first_response(window, before):
    for t, message in window:
        if message[0] & 0xF0 == 0x90 if before is None else value(message) > before:
            return t
    return None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "linux")
    tool = os.path.join(build, "tools", "vorbel-render")
    with tempfile.TemporaryDirectory() as work:
        recording = os.path.join(work, "drums.wav")
        if drum_pattern.kit_installed():
            hits = drum_pattern.make_kit_pattern(recording)
            source = "hydrogen-drumkits " + os.path.basename(drum_pattern.KIT)
        else:
            hits = drum_pattern.make_example_pattern(
                recording, os.path.join(ROOT, "examples", "make-example-recording.sh"))
            source = "the bundled example"
        seconds = (drum_pattern.LEAD_SECONDS + len(drum_pattern.STEPS) * drum_pattern.STEP_SECONDS
                   + drum_pattern.TAIL_SECONDS)
        print(f"{len(hits)} hits of {source}, {seconds:.1f} s at {drum_pattern.RATE} Hz")
        print("| preset | messages | with --thin | note-ons per hit | first message a hit causes "
              "(min / median / max) |")
        print("|---|---|---|---|---|")
        starts = [start for start, _ in hits] + [float("inf")]
        for preset in PRESETS:
            midi = os.path.join(work, preset + ".mid")
            whole = messages(tool, recording, midi, "--preset", preset)
            thin = messages(tool, recording, midi, "--preset", preset, "--thin")
            notes = any(m[0] & 0xF0 == 0x90 for _, m in thin)
            delays, note_counts = [], []
            for i in range(len(hits)):
                window = [(t, m) for t, m in thin
                          if starts[i] - EARLY <= t < starts[i + 1] - EARLY]
                earlier = [m for t, m in thin if t < starts[i] - EARLY]
                before = None if notes else (value(earlier[-1]) if earlier else -1)
                response = first_response(window, before)
                if response is not None:
                    delays.append(response - starts[i])
                note_counts.append(len([m for _, m in window if m[0] & 0xF0 == 0x90]))
            counts = ", ".join(f"{n} on {note_counts.count(n)} hits"
                               for n in sorted(set(note_counts))) if notes else "-"
            print(f"| {preset} | {len(whole)} | {len(thin)} | {counts} | "
                  f"{milliseconds(min(delays))} / {milliseconds(statistics.median(delays))} / "
                  f"{milliseconds(max(delays))} ms "
                  f"({len(delays)} hits) |")


if __name__ == "__main__":
    main()
