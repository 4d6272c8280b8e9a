"""The recordings on which presets are judged as a musician would judge them: the drum corpus of
tests/support/drum_corpus.py (loops on hydrogen-drumkits' multi-layer kits, with reverb and
quieter copies by sox, and a snare crescendo, every hit known), and beside it the sustained sounds
it lacks: a bass tone that swells and holds, and speech from espeak-ng.

For the converter, which gives at most one note at a time for the whole input, a hit is one step
of a pattern, one or more drums struck together; its onset is the first sample of the first of
them (drum_corpus.py says what that sample is).

Run as a program to write the corpus into a folder and list it: recording_corpus.py FOLDER
"""

import array
import os
import subprocess
import sys
from dataclasses import dataclass, field

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import drum_corpus  # noqa: E402

RATE = drum_corpus.RATE
TUNING_KITS = drum_corpus.TUNING_KITS
HELD_OUT_KIT = drum_corpus.HELD_OUT_KIT
LEVELS_DB = [0, *drum_corpus.QUIETER_LEVELS_DB]
DRY = drum_corpus.DRY
PEAK_DB = drum_corpus.MIX_PEAK_DB
ESPEAK = "espeak-ng"
SPEECH_TEXT = ("Turn it up a little. The second verse comes in softly, then the whole band "
               "plays louder, and louder, until the last chorus.")


@dataclass
class Recording:
    name: str
    path: str
    kind: str
    kit: str = ""
    level_db: int = 0
    onsets: list = field(default_factory=list)
    # Of a sustained sound: the stretch in seconds where its level holds still.
    steady: tuple = ()
    seconds: float = 0.0


def available():
    """Why the corpus cannot be built, or None."""
    missing = [kit for kit in drum_corpus.KITS if not drum_corpus.Kit(kit).installed()]
    if missing:
        return f"hydrogen-drumkits is not installed (missing {', '.join(missing)})"
    for program, package in (("sox", "sox"), (ESPEAK, "espeak-ng")):
        if subprocess.run(["sh", "-c", f"command -v {program}"], capture_output=True).returncode:
            return f"{program} is missing (Debian package {package})"
    return None


def seconds_of(path):
    return float(subprocess.run(["soxi", "-D", path], check=True, capture_output=True,
                                text=True).stdout)


def step_onsets(hits):
    """The onset of each step: the first sample of the first of its drums, in seconds."""
    first = {}
    for hit in hits:
        first[hit.step] = min(first.get(hit.step, hit.first_sample), hit.first_sample)
    return sorted(sample / RATE for sample in first.values())


def loop_name(kit, kind):
    """The loop whatever its level: "Millo_MultiLayered3-rock"."""
    return f"{drum_corpus.kit_slug(kit)}-{kind}"


def drum_recordings(folder):
    made = []
    for wav in drum_corpus.write_corpus(folder, levels=True):
        kit = os.path.basename(os.path.dirname(wav))
        kit_name = next(name for name in drum_corpus.KITS if drum_corpus.kit_slug(name) == kit)
        kind = os.path.basename(wav)[:-len(".wav")]
        onsets = step_onsets(drum_corpus.read_hits(wav[:-len(".wav")] + ".hits"))
        for level in LEVELS_DB:
            path = wav if level == 0 else wav[:-len(".wav")] + f"@{level}dB.wav"
            made.append(Recording(loop_name(kit_name, kind) + ("" if level == 0 else f"@{level}dB"),
                                  path, kind, kit_name, level, onsets, seconds=seconds_of(path)))
    return made


def write_wav(path, samples):
    subprocess.run(["sox", "-t", "f32", "-r", str(RATE), "-c", "1", "-", path], check=True,
                   input=samples.tobytes(), capture_output=True)


def make_tone(folder, hertz=55.0, rise=6.0, hold=4.0, low_db=-40.0, high_db=-6.0):
    """A sawtooth bass note without tremolo that swells from low_db to high_db over `rise`
    seconds (evenly in dB) and then holds: the steady part starts a second into the hold."""
    import array
    lead = 0.5
    total = lead + rise + hold + 0.5
    samples = array.array("f", bytes(4 * round(total * RATE)))
    for i in range(round(lead * RATE), round((lead + rise + hold) * RATE)):
        t = i / RATE - lead
        level = 10 ** ((low_db + (high_db - low_db) * min(t / rise, 1.0)) / 20)
        samples[i] = (2 * ((t * hertz) % 1.0) - 1) * level
    path = os.path.join(folder, "tone.wav")
    write_wav(path, samples)
    return Recording("tone", path, "tone", steady=(lead + rise + 1.0, lead + rise + hold),
                     seconds=total)


def make_speech(folder):
    raw = os.path.join(folder, "speech-raw.wav")
    path = os.path.join(folder, "speech.wav")
    subprocess.run([ESPEAK, "-w", raw, SPEECH_TEXT], check=True, capture_output=True)
    subprocess.run(["sox", raw, "-r", str(RATE), path, "norm", str(PEAK_DB), "pad", "0.5",
                    "0.5"], check=True, capture_output=True)
    os.remove(raw)
    return Recording("speech", path, "speech", seconds=seconds_of(path))


def make_corpus(folder):
    """Writes every recording into the folder; answers them, drums first."""
    return drum_recordings(folder) + [make_tone(folder), make_speech(folder)]


if __name__ == "__main__":
    for recording in make_corpus(sys.argv[1]):
        print(f"{recording.name}: {recording.kind}, {len(recording.onsets)} hits, "
              f"{recording.seconds:.2f} s")
