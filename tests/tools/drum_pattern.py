"""A real drum recording with hits at known times: samples of a Debian hydrogen-drumkits kit
placed on an eighth-note grid between stretches of silence, mixed and normalised like a finished
mix. Where the kits are not installed, the bundled example recording with silence around it
(make_example_pattern), whose hits lie on its sixteenth-note grid.

Run as a program to write the pattern: drum_pattern.py OUTPUT.wav
"""

import array
import os
import subprocess
import sys
import tempfile
import wave

RATE = 44100
KIT = "/usr/share/hydrogen/data/drumkits/Millo_MultiLayered3"
# Silence before the first hit and after the last, long enough for every envelope to settle.
LEAD_SECONDS = 1.0
TAIL_SECONDS = 1.5
STEP_SECONDS = 0.25
# The kit's velocity layers, softest first: the pattern plays loud and soft hits.
KICK_HARD, KICK_SOFT = "bd_04", "bd_03"
SNARE_HARD, SNARE_MEDIUM, SNARE_GHOST = "sd_08", "sd_05", "sd_03"
HAT_HARD, HAT_SOFT = "hh_04", "hh_02"
# Two bars of eighths at 120 beats per minute; each step is one hit of one or more drums.
STEPS = [
    [KICK_HARD, HAT_HARD], [HAT_SOFT], [SNARE_HARD, HAT_HARD], [HAT_SOFT],
    [KICK_HARD, HAT_HARD], [KICK_SOFT], [SNARE_HARD, HAT_HARD], [SNARE_GHOST],
    [KICK_HARD, HAT_HARD], [HAT_SOFT], [SNARE_MEDIUM, HAT_HARD], [KICK_SOFT],
    [KICK_SOFT, HAT_HARD], [KICK_HARD], [SNARE_HARD, HAT_HARD], [SNARE_MEDIUM],
]
# Peak of the finished mix: -1 dBFS.
PEAK = 0.891


def kit_installed():
    return all(os.path.isfile(os.path.join(KIT, name + ".flac"))
               for step in STEPS for name in step)


def read_samples(path):
    """The file as mono 32-bit floats at RATE, through sox."""
    raw = subprocess.run(["sox", path, "-t", "f32", "-r", str(RATE), "-c", "1", "-"],
                         check=True, capture_output=True).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    return samples


def write_wav(path, samples):
    frames = array.array("h", (round(max(-1.0, min(1.0, s)) * 32767) for s in samples))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames.tobytes())


def make_kit_pattern(path):
    """Writes the pattern; answers the hits as (seconds, names of the drums)."""
    sounds = {name: read_samples(os.path.join(KIT, name + ".flac"))
              for step in STEPS for name in step}
    length = round((LEAD_SECONDS + len(STEPS) * STEP_SECONDS + TAIL_SECONDS) * RATE)
    mix = [0.0] * length
    hits = []
    for index, step in enumerate(STEPS):
        onset = LEAD_SECONDS + index * STEP_SECONDS
        start = round(onset * RATE)
        for name in step:
            for i, sample in enumerate(sounds[name][:length - start]):
                mix[start + i] += sample
        hits.append((start / RATE, step))
    gain = PEAK / max(abs(s) for s in mix)
    write_wav(path, [s * gain for s in mix])
    return hits


# The example's hits in sixteenths (0.125 s) from its start: kick, snare, hats and bass notes.
def example_hit_sixteenths():
    steps = set()
    for bar in range(4):
        top = bar * 16
        steps |= {top, top + 8, top + 4, top + 12} | {top + e for e in range(0, 16, 2)}
        if bar >= 2:
            steps.add(top + 10)
        if bar == 3:
            steps.add(top + 15)
    steps |= {step * 4 + 2 for step in range(16)}
    return sorted(steps)


def make_example_pattern(path, example_script):
    """The bundled example between LEAD_SECONDS and TAIL_SECONDS of silence."""
    with tempfile.TemporaryDirectory() as work:
        loop = os.path.join(work, "loop.wav")
        subprocess.run([example_script, loop], check=True, capture_output=True)
        subprocess.run(["sox", loop, path, "pad", str(LEAD_SECONDS), str(TAIL_SECONDS)],
                       check=True, capture_output=True)
    return [(LEAD_SECONDS + s * 0.125, ["example"]) for s in example_hit_sixteenths()]


if __name__ == "__main__":
    for seconds, names in make_kit_pattern(sys.argv[1]):
        print(f"{seconds:.3f} {' '.join(names)}")
