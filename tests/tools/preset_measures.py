"""What a preset does to a recording, as a musician would judge it: for note presets the hits
found, missed and extra against the true onsets and the delay of each note-on; for controller
presets the first movement after each hit, the ripple on a steady tone and the messages a
second. Reads vorbel-render's MIDI files with Debian's python3-mido.
"""

import os
import statistics
import subprocess
from dataclasses import dataclass

import mido

# A note-on counts for a hit from 30 ms before its first sample to 60 ms after it.
EARLY_SECONDS = 0.030
LATE_SECONDS = 0.060
NOTE_ON, CONTROLLER, PITCH_WHEEL = 0x90, 0xB0, 0xE0


# Ticks of 0.05 ms, so that the file's grid hardly moves a message off its sample.
FINE_GRID = ["--ppq", "9600"]


def render(tool, recording, midi, *options):
    """Converts the recording; answers its messages as (seconds, bytes), meta events left out."""
    subprocess.run([tool, recording, "-o", midi, *FINE_GRID, *options], check=True,
                   capture_output=True)
    now, found = 0.0, []
    for message in mido.MidiFile(midi):
        now += message.time
        if not message.is_meta:
            found.append((now, tuple(message.bytes())))
    return found


def note_on_times(messages):
    return [t for t, m in messages if m[0] & 0xF0 == NOTE_ON and len(m) > 2 and m[2] > 0]


def match_hits(onsets, notes):
    """Pairs each hit with the first unused note-on in its window, in time order. Answers
    (found, missed, extra, delays in seconds of the found hits)."""
    notes = sorted(notes)
    used = [False] * len(notes)
    delays = []
    for onset in sorted(onsets):
        for i, t in enumerate(notes):
            if not used[i] and onset - EARLY_SECONDS <= t <= onset + LATE_SECONDS:
                used[i] = True
                delays.append(t - onset)
                break
    found = len(delays)
    return found, len(onsets) - found, used.count(False), delays


def values(messages):
    """A controller's values, or the pitch wheel's in its coarse steps (its second data byte):
    0 to 127 either way. All-notes-off and the other channel mode messages are left out."""
    return [(t, m[2]) for t, m in messages if m[0] & 0xF0 == PITCH_WHEEL
            or (m[0] & 0xF0 == CONTROLLER and m[1] < 120)]


def first_movements(onsets, series, early=0.0001, before=0.020):
    """For each hit, the delay to the first value above the highest of the `before` seconds
    before it (a ringing sound moves the value up and down on its own), looked for until the next
    hit; None where the value did not rise."""
    bounds = sorted(onsets) + [float("inf")]
    delays = []
    for onset, following in zip(bounds, bounds[1:]):
        earlier = [v for t, v in series if t < onset - early]
        recent = [v for t, v in series if onset - before <= t < onset - early]
        standing = max(recent + earlier[-1:]) if earlier else -1
        rise = next((t for t, v in series if onset - early <= t < following - early
                     and v > standing), None)
        delays.append(None if rise is None else rise - onset)
    return delays


def ripple(series, start, end):
    """Highest minus lowest value between start and end seconds."""
    inside = [v for t, v in series if start <= t < end]
    return max(inside) - min(inside)


def summary(delays):
    """min / median / max of the delays in milliseconds."""
    ms = [1000 * d for d in delays]
    return (min(ms), statistics.median(ms), max(ms)) if ms else (None, None, None)


@dataclass
class NoteFigures:
    found: int
    missed: int
    extra: int
    # min / median / max in milliseconds, of the hits found.
    delays: tuple


def note_figures(tool, recording, work, options):
    messages = render(tool, recording.path, os.path.join(work, recording.name + ".mid"), *options)
    found, missed, extra, delays = match_hits(recording.onsets, note_on_times(messages))
    return NoteFigures(found, missed, extra, summary(delays))


@dataclass
class ControllerFigures:
    # min / median / max in milliseconds over the dry loops' hits where the value rose.
    first_movement: tuple
    # Highest minus lowest value in the tone's steady part.
    ripple: int
    # Messages a second on the tone and on speech, as sent and with --thin.
    tone_rate: float
    tone_thin_rate: float
    speech_rate: float
    speech_thin_rate: float


def controller_figures(tool, loops, tone, speech, work, options):
    def rate(recording, *more):
        midi = os.path.join(work, recording.name + ".mid")
        return len(values(render(tool, recording.path, midi, *options, *more))) / recording.seconds

    delays = []
    for loop in loops:
        midi = os.path.join(work, loop.name + ".mid")
        series = values(render(tool, loop.path, midi, *options))
        delays += [d for d in first_movements(loop.onsets, series) if d is not None]
    steady = values(render(tool, tone.path, os.path.join(work, "tone.mid"), *options))
    return ControllerFigures(summary(delays), ripple(steady, *tone.steady), rate(tone),
                             rate(tone, "--thin"), rate(speech), rate(speech, "--thin"))
