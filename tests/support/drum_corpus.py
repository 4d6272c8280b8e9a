"""Drum recordings with every hit known: loops played on Debian's hydrogen-drumkits multi-layer
kits (each hit picks the kit's velocity layer for its velocity, as Hydrogen does, and rings on
under the hits that follow), some through sox's reverb, and a snare crescendo from -38 to -1 dBFS.
Every recording is written for every kit, with a list of its hits: the step it belongs to, its
first sample, its instrument and its peak level.

The kits of TUNING_KITS are for designing settings; HELD_OUT_KIT is kept for the checks alone.

A hit's first sample is the first sample of its own sound that reaches 1 % (-40 dB) of its peak:
several of the kits' files start with a few milliseconds of noise before the stick lands. The
hits of one step (a kick and a hat played together) are one hit for a detector that gives one
note for the whole kit, beginning at the earliest of their first samples.

Run as a program to write the corpus:
    drum_corpus.py FOLDER [--levels]
which writes FOLDER/KIT/RECORDING.wav (32-bit float, 44.1 kHz, mono) and RECORDING.hits, and with
--levels also RECORDING@-6dB.wav and so on, the same recording at each of QUIETER_LEVELS_DB.
Exits with 77 (a skip, see unavailable.sh) when the kits are not installed.
"""

import array
import dataclasses
import math
import os
import random
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tools"))
from drum_pattern import RATE, read_samples  # noqa: E402

KIT_FOLDER = "/usr/share/hydrogen/data/drumkits"

# Each kit's instruments by the role they play in the patterns.
KITS = {
    "Millo_MultiLayered3": {
        "kick": "Kick", "snare": "Snare Rock", "hat": "Closed HH", "open_hat": "Open HH",
        "tom_high": "Tom Hi", "tom_low": "Tom Low",
    },
    "BJA_Pacific": {
        "kick": "BassDrum", "snare": "Snare", "hat": "Hi Hat Closed", "open_hat": "Hi Hat Opened",
        "tom_high": "Tom", "tom_low": "Floor Tom",
    },
    "The Black Pearl 1.0": {
        "kick": "Pearl Kick", "snare": "Pearl Snare", "hat": "Sabian Hat Closed",
        "open_hat": "Sabian Hat Open", "tom_high": "Pearl Tom 1", "tom_low": "Pearl Tom Floor",
    },
}
TUNING_KITS = ["Millo_MultiLayered3", "BJA_Pacific"]
HELD_OUT_KIT = "The Black Pearl 1.0"

QUIETER_LEVELS_DB = (-6, -12, -18, -24)

# Peak of each instrument's hardest hit before the mix is normalised, in dB: a balanced kit, the
# hats well below kick and snare as in a finished mix.
ROLE_PEAK_DB = {"kick": -2.0, "snare": -2.0, "hat": -12.0, "open_hat": -10.0,
                "tom_high": -4.0, "tom_low": -4.0}
MIX_PEAK_DB = -1.0

# Velocities of the pattern letters, as a drummer's dynamics: accent, normal, soft, ghost.
VELOCITY = {"X": 1.0, "x": 0.75, "o": 0.5, "g": 0.25}
# How far a drummer's hits stray from the grid and from their velocity.
TIMING_SPREAD_SECONDS = 0.003
VELOCITY_SPREAD = 0.05
# One hi-hat, closed or open: each of its strokes ends the ring of the one before, fading over
# CHOKE_SECONDS, as the cymbals of a real hi-hat do and as Hydrogen's mute group of the hats does.
HAT_ROLES = ("hat", "open_hat")
CHOKE_SECONDS = 0.005
LEAD_SECONDS = 0.5
TAIL_SECONDS = 1.5
AUDIBLE_FRACTION = 0.01

# sox's reverb: reverberance %, HF damping %, room scale %, stereo depth %, pre-delay ms.
ROOM_REVERB = ["reverb", "50", "50", "40", "0", "5"]
HALL_REVERB = ["reverb", "90", "30", "100", "0", "25"]


@dataclasses.dataclass
class Pattern:
    """Bars of lanes, one letter per grid step: '.' rests, VELOCITY's letters play; '|' marks
    the bars for the reader."""
    beats_per_minute: float
    steps_per_beat: int
    lanes: dict
    reverb: list = None

    def step_seconds(self):
        return 60.0 / self.beats_per_minute / self.steps_per_beat


PATTERNS = {
    # A rock beat in eighths, a fill on the toms at the end.
    "rock": Pattern(100, 2, {
        "hat":      "XoxoXoxo|XoxoXoxo|XoxoXoxo|XoxoXo..",
        "snare":    "..X...X.|..X...X.|..X...X.|..X..x..",
        "kick":     "X...X.x.|X..xX...|X...X.x.|X..xX...",
        "tom_high": "........|........|........|......X.",
        "tom_low":  "........|........|........|.......X",
    }),
    # Funk in sixteenths: hats on every step, ghost notes on the snare, open hats.
    "funk": Pattern(96, 4, {
        "hat":      "XxoxXxoxXxoxXxox|XxoxXxoxXxoxXx.x|XxoxXxoxXxoxXxox|XxoxXxoxXxoxXx.x",
        "open_hat": "................|..............x.|................|..............x.",
        "snare":    "....X..g.g..X..g|.g..X..g.g..X...|....X..g.g..X..g|.g..X..g.g..X.g.",
        "kick":     "X.x.......X.x...|X.x....x..X.....|X.x.......X.x...|X.x....x..X..x..",
    }),
    # A fast loop in sixteenths in a room.
    "room": Pattern(120, 4, {
        "hat":      "XxoxXxoxXxoxXxox|XxoxXxoxXxoxXxox|XxoxXxoxXxoxXxox|XxoxXxoxXxoxXxox",
        "snare":    "....X.......X..g|....X..g....X...|....X.......X..g|....X..g....X.x.",
        "kick":     "X.....x.X.x.....|X.....x.X...x...|X.....x.X.x.....|X.....x.X...x...",
    }, ROOM_REVERB),
    # A hip-hop loop in a hall: eighth hats, a few kicks between them.
    "hall": Pattern(85, 4, {
        "hat":      "X.o.x.o.X.o.x.o.|X.o.x.o.X.o.x.o.|X.o.x.o.X.o.x.o.|X.o.x.o.X.o.x.o.",
        "snare":    "....X.......X...|....X.......X...|....X.......X...|....X.......X...",
        "kick":     "X......x..X.....|X.........X..x..|X......x..X.....|X.........X.....",
    }, HALL_REVERB),
    # Kick, snare and hats mostly apart, for one trigger per drum.
    "mixed": Pattern(110, 4, {
        "hat":      "..x...x...x...x.|..x...o...x...x.|..x...x...o...x.|..x...x...x.X.x.",
        "snare":    "....X.......X...|....X.......X..g|....X.......X...|....X...g...X...",
        "kick":     "X.......X.x.....|X.....x.X.......|X.......X.x.....|X.....x.X.....x.",
    }),
}
DRY = ["rock", "funk", "mixed"]
REVERBERANT = ["room", "hall"]
CRESCENDO = "crescendo"
CRESCENDO_HITS = 16
CRESCENDO_FROM_DB, CRESCENDO_TO_DB = -38.0, -1.0
CRESCENDO_SPACING_SECONDS = 0.5


@dataclasses.dataclass
class Hit:
    step: int
    first_sample: int
    role: str
    peak_db: float


class Kit:
    """A hydrogen kit's instruments with their velocity layers."""

    def __init__(self, name):
        self.name = name
        self.folder = os.path.join(KIT_FOLDER, name)
        self.roles = KITS[name]
        self.layers = self._read_layers()
        self._sounds = {}

    def installed(self):
        return all(os.path.isfile(path) for role in self.roles
                   for _, _, path in self.layers.get(self.roles[role], [(0, 0, "")]))

    def _read_layers(self):
        path = os.path.join(self.folder, "drumkit.xml")
        if not os.path.isfile(path):
            return {}
        layers = {}
        for element in ElementTree.parse(path).getroot().iter():
            if not element.tag.endswith("}instrument") and element.tag != "instrument":
                continue
            name = next((c.text for c in element if c.tag.split("}")[-1] == "name"), None)
            found = []
            for layer in element.iter():
                if layer.tag.split("}")[-1] != "layer":
                    continue
                fields = {c.tag.split("}")[-1]: c.text for c in layer}
                found.append((float(fields.get("min", 0)), float(fields.get("max", 1)),
                              os.path.join(self.folder, fields["filename"])))
            if name and found:
                layers[name] = sorted(found)
        return layers

    def layer(self, role, velocity):
        """The file that Hydrogen plays for this velocity: the layer whose range holds it."""
        layers = self.layers[self.roles[role]]
        for low, high, path in layers:
            if low <= velocity <= high:
                return path
        return min(layers, key=lambda entry: abs(entry[0] - velocity))[2]

    def sound(self, path):
        if path not in self._sounds:
            self._sounds[path] = read_samples(path)
        return self._sounds[path]

    def role_gain(self, role):
        """The gain that brings the role's hardest layer to its peak in the mix."""
        hardest = self.sound(self.layer(role, 1.0))
        return 10 ** (ROLE_PEAK_DB[role] / 20) / max(abs(s) for s in hardest)


def decibels(amplitude):
    return 20 * math.log10(amplitude) if amplitude > 0 else float("-inf")


def first_audible(sound, peak):
    return next(i for i, s in enumerate(sound) if abs(s) >= AUDIBLE_FRACTION * peak)


def mix_in(mix, sound, start, gain, end=None):
    """Adds the sound from `start` on; from `end` on it fades out over CHOKE_SECONDS."""
    fade = round(CHOKE_SECONDS * RATE)
    stop = min(len(mix), start + len(sound), len(mix) if end is None else end + fade)
    for i in range(start, stop):
        g = gain if end is None or i < end else gain * (1 - (i - end) / fade)
        mix[i] += g * sound[i - start]


def play(kit, pattern, seed):
    """The pattern on the kit: the mix and its hits, before normalising."""
    rng = random.Random(seed)
    lanes = {role: lane.replace("|", "") for role, lane in pattern.lanes.items()}
    steps = max(len(lane) for lane in lanes.values())
    step_samples = pattern.step_seconds() * RATE
    starts = [round(LEAD_SECONDS * RATE + step * step_samples
                    + rng.uniform(-1, 1) * TIMING_SPREAD_SECONDS * RATE) for step in range(steps)]
    mix = array.array("f", bytes(4 * (starts[-1] + round((TAIL_SECONDS + 1.0) * RATE))))
    hits = []
    for step in range(steps):
        for role, lane in lanes.items():
            letter = lane[step] if step < len(lane) else "."
            if letter == ".":
                continue
            velocity = min(1.0, VELOCITY[letter] + rng.uniform(-1, 1) * VELOCITY_SPREAD)
            sound = kit.sound(kit.layer(role, velocity))
            gain = kit.role_gain(role) * velocity
            choke = None
            if role in HAT_ROLES:
                later = [s for s in range(step + 1, steps)
                         if any(lanes.get(hat, "")[s:s + 1] not in ("", ".") for hat in HAT_ROLES)]
                choke = starts[later[0]] if later else None
            mix_in(mix, sound, starts[step], gain, choke)
            peak = max(abs(s) for s in sound)
            hits.append(Hit(step, starts[step] + first_audible(sound, peak), role,
                            decibels(gain * peak)))
    return mix, hits


def crescendo(kit):
    """The snare from CRESCENDO_FROM_DB to CRESCENDO_TO_DB in equal steps, each hit on the
    layer its velocity picks and at exactly its peak level."""
    length = round((LEAD_SECONDS + CRESCENDO_HITS * CRESCENDO_SPACING_SECONDS + TAIL_SECONDS)
                   * RATE)
    mix = array.array("f", bytes(4 * length))
    hits = []
    for step in range(CRESCENDO_HITS):
        level = CRESCENDO_FROM_DB + (CRESCENDO_TO_DB - CRESCENDO_FROM_DB) * step / (
            CRESCENDO_HITS - 1)
        sound = kit.sound(kit.layer("snare", (step + 0.5) / CRESCENDO_HITS))
        peak = max(abs(s) for s in sound)
        start = round((LEAD_SECONDS + step * CRESCENDO_SPACING_SECONDS) * RATE)
        mix_in(mix, sound, start, 10 ** (level / 20) / peak)
        hits.append(Hit(step, start + first_audible(sound, peak), "snare", level))
    return mix, hits


def run_sox(samples, *effects):
    raw = subprocess.run(["sox", "-t", "f32", "-r", str(RATE), "-c", "1", "-",
                          "-t", "f32", "-", *effects, "remix", "-"],
                         input=samples.tobytes(), check=True, capture_output=True).stdout
    result = array.array("f")
    result.frombytes(raw)
    return result


def write_float_wav(path, samples):
    subprocess.run(["sox", "-t", "f32", "-r", str(RATE), "-c", "1", "-",
                    "-e", "floating-point", "-b", "32", path],
                   input=samples.tobytes(), check=True, capture_output=True)


def recording(kit, name):
    """The recording, normalised to MIX_PEAK_DB, and its hits with their levels in it."""
    if name == CRESCENDO:
        return crescendo(kit)
    pattern = PATTERNS[name]
    mix, hits = play(kit, pattern, seed=f"{kit.name}/{name}")
    if pattern.reverb:
        mix = run_sox(mix, *pattern.reverb)
    gain = 10 ** (MIX_PEAK_DB / 20) / max(abs(s) for s in mix)
    mix = array.array("f", (s * gain for s in mix))
    for hit in hits:
        hit.peak_db += decibels(gain)
    return mix, hits


def write_hits(path, kit, name, hits):
    kind = "crescendo" if name == CRESCENDO else (
        "reverberant" if name in REVERBERANT else "dry")
    with open(path, "w") as out:
        out.write(f"# kit {kit.name}\n# kind {kind}\n# rate {RATE}\n"
                  "# step first_sample instrument peak_dBFS\n")
        for hit in hits:
            out.write(f"{hit.step} {hit.first_sample} {hit.role} {hit.peak_db:.2f}\n")


def read_hits(path):
    with open(path) as lines:
        return [Hit(int(step), int(first), role, float(peak))
                for step, first, role, peak in
                (line.split() for line in lines if not line.startswith("#"))]


def kit_slug(name):
    return name.replace(" ", "_")


def write_corpus(folder, levels=False):
    """Writes every recording of every kit; answers the paths written."""
    written = []
    for kit_name in KITS:
        kit = Kit(kit_name)
        kit_folder = os.path.join(folder, kit_slug(kit_name))
        os.makedirs(kit_folder, exist_ok=True)
        for name in list(PATTERNS) + [CRESCENDO]:
            mix, hits = recording(kit, name)
            base = os.path.join(kit_folder, name)
            write_float_wav(base + ".wav", mix)
            write_hits(base + ".hits", kit, name, hits)
            written.append(base + ".wav")
            for level in QUIETER_LEVELS_DB if levels else ():
                write_float_wav(f"{base}@{level}dB.wav",
                                array.array("f", (s * 10 ** (level / 20) for s in mix)))
    return written


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: drum_corpus.py FOLDER [--levels]")
    missing = [name for name in KITS if not Kit(name).installed()]
    if missing:
        print(f"SKIPPED: hydrogen-drumkits is not installed (missing {', '.join(missing)})")
        sys.exit(1 if os.environ.get("CI") == "true" else 77)
    write_corpus(sys.argv[1], "--levels" in sys.argv[2:])


if __name__ == "__main__":
    main()
