"""What a preset does to a recording, as a musician would judge it: for note presets the hits
found, missed and extra against the true onsets and the delay of each note-on; for controller
presets the first movement after each hit, the ripple on a steady tone and the messages a
second. Reads vorbel-render's MIDI files with Debian's python3-mido.
"""

import statistics
import subprocess

import mido

# A note-on counts for a hit from 30 ms before its first sample to 60 ms after it.
EARLY_SECONDS = 0.030
LATE_SECONDS = 0.060
NOTE_ON, CONTROLLER, PITCH_WHEEL = 0x90, 0xB0, 0xE0


def render(tool, recording, midi, *options):
    """Converts the recording; answers its messages as (seconds, bytes), meta events left out."""
    subprocess.run([tool, recording, "-o", midi, *options], check=True, capture_output=True)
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


def value(message):
    """A controller's value, or the pitch wheel's position 0 to 16383."""
    if message[0] & 0xF0 == PITCH_WHEEL:
        return message[1] | message[2] << 7
    return message[2]


def values(messages):
    return [(t, value(m)) for t, m in messages if m[0] & 0xF0 in (CONTROLLER, PITCH_WHEEL)
            and not (m[0] & 0xF0 == CONTROLLER and m[1] >= 120)]


def first_movements(onsets, series, early=0.001):
    """For each hit, the delay to the first value above the one that stood before it, looked for
    until the next hit; None where the value did not rise."""
    bounds = sorted(onsets) + [float("inf")]
    delays = []
    for onset, following in zip(bounds, bounds[1:]):
        before = [v for t, v in series if t < onset - early]
        standing = before[-1] if before else -1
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
