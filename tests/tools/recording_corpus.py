"""Recordings with known events, built from Debian packages, on which presets are judged as a
musician would judge them: drum loops from the multi-layer kits of hydrogen-drumkits (the kits' own
velocity layers, overlapping hits), reverb and quieter copies made with sox, a sustained tone with
a crescendo, and speech from espeak-ng.

Five drum loops a kit: rock (eighth-note hats), funk (sixteenth hats, ghost notes), a fast loop in a
room, a hip-hop loop in a hall, and a snare crescendo from -38 to -1 dBFS. Each loop but the
crescendo peaks at -1 dBFS and has copies 6, 12, 18 and 24 dB quieter. A hit is one step of the
pattern, one or more drums struck together; its onset is the first audible sample of the first of
them. The kit HELD_OUT_KIT is used for no tuning, only for checking.

Run as a program to write the corpus into a folder and list it: recording_corpus.py FOLDER
"""

import array
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, field

RATE = 44100
KIT_FOLDER = "/usr/share/hydrogen/data/drumkits"
# Each kit's short name in the recordings' names, and its kick, snare and closed hi-hat by their
# names in its drumkit.xml.
KITS = {
    "Millo_MultiLayered3": ("millo", "Kick", "Snare Rock", "Closed HH"),
    "The Black Pearl 1.0": ("pearl", "Pearl Kick", "Pearl Snare", "Sabian Hat Closed"),
    "ForzeeStereo": ("forzee", 'Kick (Tama Superstar 22")',
                     "Snare (Pearl Free Floating Maple 14x3.5)",
                     'Hi-Hat Closed (Paiste Alpha Metal edge 14")'),
}
TUNING_KITS = ["Millo_MultiLayered3", "The Black Pearl 1.0"]
HELD_OUT_KIT = "ForzeeStereo"
LEVELS_DB = [0, -6, -12, -18, -24]
PEAK_DB = -1.0
LEAD_SECONDS = 1.0
TAIL_SECONDS = 1.5
# A sample's first audible sample: the first within 60 dB of its peak.
AUDIBLE = 0.001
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
    for kit in KITS:
        if not os.path.isfile(os.path.join(KIT_FOLDER, kit, "drumkit.xml")):
            return f"{os.path.join(KIT_FOLDER, kit)} is missing (Debian package hydrogen-drumkits)"
    for program, package in (("sox", "sox"), (ESPEAK, "espeak-ng")):
        if subprocess.run(["sh", "-c", f"command -v {program}"], capture_output=True).returncode:
            return f"{program} is missing (Debian package {package})"
    return None


def read_samples(path):
    """The file as mono 32-bit floats at RATE, through sox."""
    raw = subprocess.run(["sox", path, "-t", "f32", "-r", str(RATE), "-c", "1", "-"],
                         check=True, capture_output=True).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    return samples


def write_wav(path, samples):
    frames = array.array("h", (round(max(-1.0, min(1.0, s)) * 32767) for s in samples))
    subprocess.run(["sox", "-t", "s16", "-r", str(RATE), "-c", "1", "-", path], check=True,
                   input=frames.tobytes(), capture_output=True)


class Kit:
    """One kit's kick, snare and hat, each a list of (lowest velocity, sample) layers."""

    def __init__(self, name):
        folder = os.path.join(KIT_FOLDER, name)
        root = ElementTree.parse(os.path.join(folder, "drumkit.xml")).getroot()
        tag = root.tag.split("}")[0] + "}" if root.tag.startswith("{") else ""
        layers = {}
        for instrument in root.iter(tag + "instrument"):
            found = [(float(layer.findtext(tag + "min")), layer.findtext(tag + "filename"))
                     for layer in instrument.iter(tag + "layer")]
            layers[instrument.findtext(tag + "name")] = sorted(found)
        self.drums = {role: layers[instrument] for role, instrument in zip("ksh", KITS[name][1:])}
        self.folder = folder
        self.sounds = {}

    def sound(self, role, velocity):
        """The sample of the layer that the velocity plays, and its first audible sample."""
        layers = self.drums[role]
        file = [name for lowest, name in layers if lowest <= velocity][-1]
        if file not in self.sounds:
            samples = read_samples(os.path.join(self.folder, file))
            peak = max(abs(s) for s in samples)
            first = next(i for i, s in enumerate(samples) if abs(s) >= AUDIBLE * peak)
            self.sounds[file] = (samples, peak, first)
        return self.sounds[file]


# Patterns: per step, the drums struck and their velocities; a step with none is a rest.
def rock():
    steps = []
    for bar in range(4):
        for eighth in range(8):
            hits = [("h", 0.8 if eighth % 2 == 0 else 0.55)]
            if eighth in (0, 4) or (eighth == 5 and bar % 2 == 1):
                hits.append(("k", 0.9))
            if eighth in (2, 6):
                hits.append(("s", 0.95))
            steps.append(hits)
    steps.append([("k", 0.95), ("s", 0.95)])
    steps.append([("h", 0.8)])
    return 60 / 110 / 2, steps


def funk():
    steps = []
    for bar in range(4):
        for sixteenth in range(16):
            hits = [("h", 0.7 if sixteenth % 2 == 0 else 0.4)]
            if sixteenth in (0, 3, 10) or (sixteenth == 7 and bar % 2):
                hits.append(("k", 0.9))
            if sixteenth in (4, 12):
                hits.append(("s", 0.95))
            if sixteenth in (6, 9, 15):
                hits.append(("s", 0.15))
            steps.append(hits)
    return 60 / 96 / 4, steps


def fast():
    steps = []
    for bar in range(4):
        for sixteenth in range(16):
            hits = [("h", 0.75 if sixteenth % 4 == 0 else 0.45)]
            if sixteenth in (0, 6, 8, 11):
                hits.append(("k", 0.9))
            if sixteenth in (4, 12):
                hits.append(("s", 0.95))
            steps.append(hits)
    return 60 / 140 / 4, steps


def hiphop():
    steps = []
    for bar in range(4):
        for eighth in range(8):
            hits = [("h", 0.6)] if eighth % 2 == 0 or bar % 2 else []
            if eighth in (0, 5) or (eighth == 3 and bar == 3):
                hits.append(("k", 0.95))
            if eighth in (2, 6):
                hits.append(("s", 0.9))
            steps.append(hits)
    return 60 / 88 / 2, steps


LOOPS = {
    # kind: pattern, sox effect
    "rock": (rock, []),
    "funk": (funk, []),
    "room": (fast, ["reverb", "35", "50", "40", "100", "5"]),
    "hall": (hiphop, ["reverb", "85", "40", "100", "100", "25"]),
}


def mix_pattern(kit, step_seconds, steps, gains=None):
    """The pattern's mix and its hits' onsets in seconds."""
    length = round((LEAD_SECONDS + len(steps) * step_seconds + TAIL_SECONDS) * RATE)
    mix = array.array("f", bytes(4 * length))
    onsets = []
    for index, hits in enumerate(steps):
        start = round((LEAD_SECONDS + index * step_seconds) * RATE)
        firsts = []
        for role, velocity in hits:
            samples, peak, first = kit.sound(role, velocity)
            gain = velocity if gains is None else gains[index] / peak
            for i in range(min(len(samples), length - start)):
                mix[start + i] += samples[i] * gain
            firsts.append(start + first)
        if firsts:
            onsets.append(min(firsts) / RATE)
    return mix, onsets


def scaled(samples, peak_db):
    gain = 10 ** (peak_db / 20) / max(abs(s) for s in samples)
    return [s * gain for s in samples]


def make_loops(folder, kit_name):
    kit = Kit(kit_name)
    tag = KITS[kit_name][0]
    made = []
    for kind, (pattern, effect) in LOOPS.items():
        step_seconds, steps = pattern()
        mix, onsets = mix_pattern(kit, step_seconds, steps)
        dry = os.path.join(folder, f"{tag}-{kind}-dry.wav")
        write_wav(dry, scaled(mix, PEAK_DB))
        loud = os.path.join(folder, f"{tag}-{kind}-0dB.wav")
        subprocess.run(["sox", dry, loud, *effect, "norm", str(PEAK_DB)], check=True,
                       capture_output=True)
        os.remove(dry)
        made += level_copies(loud, kind, kit_name, onsets)
    # Sixteen snare hits, half a second apart, each peaking 37/15 dB above the one before.
    peaks = [10 ** ((-38 + 37 * i / 15) / 20) for i in range(16)]
    steps = [[("s", min(0.99, 0.1 + i / 16))] for i in range(16)]
    mix, onsets = mix_pattern(kit, 0.5, steps, gains=peaks)
    path = os.path.join(folder, f"{tag}-crescendo-0dB.wav")
    write_wav(path, mix)
    made += level_copies(path, "crescendo", kit_name, onsets)
    return made


def level_copies(path, kind, kit, onsets):
    seconds = float(subprocess.run(["soxi", "-D", path], check=True, capture_output=True,
                                   text=True).stdout)
    made = []
    for level in LEVELS_DB:
        copy = path if level == 0 else path.replace("-0dB.wav", f"{level}dB.wav")
        if level:
            subprocess.run(["sox", path, copy, "gain", str(level)], check=True,
                           capture_output=True)
        made.append(Recording(os.path.basename(copy)[:-4], copy, kind, kit, level, onsets,
                              seconds=seconds))
    return made


def make_tone(folder, hertz=55.0, rise=6.0, hold=4.0, low_db=-40.0, high_db=-6.0):
    """A sawtooth bass note without tremolo that swells from low_db to high_db over `rise`
    seconds (evenly in dB) and then holds: the steady part starts a second into the hold."""
    lead = 0.5
    total = lead + rise + hold + 0.5
    samples = [0.0] * round(total * RATE)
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
    seconds = float(subprocess.run(["soxi", "-D", path], check=True, capture_output=True,
                                   text=True).stdout)
    return Recording("speech", path, "speech", seconds=seconds)


def make_corpus(folder, kits=None):
    """Writes every recording into the folder; answers them, drums first."""
    made = []
    for kit in kits or KITS:
        made += make_loops(folder, kit)
    return made + [make_tone(folder), make_speech(folder)]


if __name__ == "__main__":
    for recording in make_corpus(sys.argv[1]):
        print(f"{recording.name}: {recording.kind}, {len(recording.onsets)} hits, "
              f"{recording.seconds:.2f} s")
