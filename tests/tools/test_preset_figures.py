"""The presets against what the README says of them, measured on the recordings that
recording_corpus.py builds from hydrogen-drumkits, sox and espeak-ng: every figure of the README's
preset tables within its tolerance (hits within one per loop, delays within 0.5 ms, ripple within
one step, message rates within 2 % or the half message a second they are rounded to), and each preset against what its name promises.

Environment: VORBEL_RENDER (the built tool), VORBEL_README. Exits with VORBEL_SKIPPED_EXIT_CODE
when the recordings cannot be built, unless CI is "true".
"""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import preset_measures  # noqa: E402
import recording_corpus as corpus  # noqa: E402

TOOL = os.environ.get("VORBEL_RENDER", "")
README = os.environ.get("VORBEL_README", "")
SKIPPED = int(os.environ.get("VORBEL_SKIPPED_EXIT_CODE", "77"))

HIT_TOLERANCE = 1
DELAY_TOLERANCE_MS = 0.5
RIPPLE_TOLERANCE = 1
RATE_TOLERANCE = 0.02

# What the names promise. A preset for sustained sounds jitters by at most 2 steps either way on
# a held note; a quick one moves within 5 ms of most hits; a level gate adds no note on the dry
# loops; drum-notes finds 90 % of the hits of the dry loops with at most 5 % extra, or it is only
# the old name of level-gate.
SMOOTH = ["expression-smooth", "modulation", "pitch-bend-up"]
QUICK = ["expression"]
HELD_NOTE_JITTER = 2
QUICK_MEDIAN_MS = 5.0
DRUM_NOTES_FOUND, DRUM_NOTES_EXTRA = 0.90, 0.05

NOTE_TITLE = re.compile(r"^`([\w-]+)`: hits found / missed / extra at each level")
CONTROLLER_HEADER = "| preset | first movement after a hit, dry loops |"


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def milliseconds(text):
    return [float(x) for x in text.replace(" ms", "").split(" / ")]


def readme_tables():
    """The README's note tables {preset: {loop: [found, missed, extra] per level, delays}} and
    its controller rows {preset: cells}."""
    with open(README, encoding="utf-8") as readme:
        lines = readme.read().splitlines()
    notes, controllers = {}, {}
    for i, line in enumerate(lines):
        title = NOTE_TITLE.match(line)
        if title:
            rows = {}
            for row in lines[i + 4:]:
                if not row.startswith("|"):
                    break
                loop, _, *levels, delays = cells(row)
                counts = [[int(n) for n in level.split("/")] for level in levels]
                rows[loop.replace(" (held out)", "")] = (counts, delays)
            notes[title.group(1)] = rows
        if line.startswith(CONTROLLER_HEADER):
            for row in lines[i + 2:]:
                if not row.startswith("|"):
                    break
                controllers[cells(row)[0]] = cells(row)[1:]
    return notes, controllers


class PresetFigureTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="vorbel-preset-figures-")
        cls.recordings = corpus.make_corpus(cls.work.name)
        cls.notes, cls.controllers = readme_tables()

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def loops(self, kinds=None, kits=None, level=None):
        return [r for r in self.recordings if r.onsets and (kinds is None or r.kind in kinds)
                and (kits is None or r.kit in kits) and (level is None or r.level_db == level)]

    def sound(self, kind):
        return next(r for r in self.recordings if r.kind == kind)

    def note_figures(self, preset, recording):
        return preset_measures.note_figures(TOOL, recording, self.work.name,
                                            ["--preset", preset])

    def controller_figures(self, preset, kits):
        return preset_measures.controller_figures(
            TOOL, self.loops(corpus.DRY, kits, 0), self.sound("tone"),
            self.sound("speech"), self.work.name, ["--preset", preset])

    def assertDelays(self, measured, stated, what):
        for got, want in zip(measured, milliseconds(stated)):
            self.assertAlmostEqual(got, want, delta=DELAY_TOLERANCE_MS, msg=what)

    def test_the_readme_states_figures_of_every_preset(self):
        self.assertEqual(set(self.notes), {"level-gate"})
        self.assertEqual(set(self.controllers), set(SMOOTH + QUICK))

    def test_note_presets_find_the_hits_the_readme_states_on_every_loop_at_every_level(self):
        for preset, rows in self.notes.items():
            self.assertEqual(set(rows), {corpus.loop_name(r.kit, r.kind) for r in self.loops()})
            for recording in self.loops():
                loop = corpus.loop_name(recording.kit, recording.kind)
                counts, delays = rows[loop]
                found, missed, extra = counts[corpus.LEVELS_DB.index(recording.level_db)]
                what = f"{preset} on {recording.name}"
                with self.subTest(what):
                    figures = self.note_figures(preset, recording)
                    self.assertEqual(found + missed, len(recording.onsets))
                    self.assertAlmostEqual(figures.found, found, delta=HIT_TOLERANCE)
                    self.assertAlmostEqual(figures.extra, extra, delta=HIT_TOLERANCE)
                    if recording.level_db == 0 and figures.found:
                        self.assertDelays(figures.delays, delays, what)

    def test_controller_presets_move_ripple_and_send_as_the_readme_states(self):
        for preset, row in self.controllers.items():
            with self.subTest(preset):
                tuning = self.controller_figures(preset, corpus.TUNING_KITS)
                held_out = self.controller_figures(preset, [corpus.HELD_OUT_KIT])
                first, first_held_out, ripple, tone_rates, speech_rates = row
                self.assertDelays(tuning.first_movement, first, preset)
                self.assertDelays(held_out.first_movement, first_held_out, preset)
                self.assertAlmostEqual(tuning.ripple, int(ripple.split()[0]),
                                       delta=RIPPLE_TOLERANCE)
                for (sent, thin), text in (((tuning.tone_rate, tuning.tone_thin_rate), tone_rates),
                                           ((tuning.speech_rate, tuning.speech_thin_rate),
                                            speech_rates)):
                    stated_sent, stated_thin = (float(n) for n in re.findall(r"\d+", text))
                    for got, stated in ((sent, stated_sent), (thin, stated_thin)):
                        # The README rounds to whole messages.
                        self.assertAlmostEqual(got, stated,
                                               delta=max(RATE_TOLERANCE * stated, 0.5), msg=preset)

    def test_presets_for_sustained_sounds_hold_a_note_within_two_steps(self):
        tone = self.sound("tone")
        for preset in SMOOTH:
            with self.subTest(preset):
                midi = os.path.join(self.work.name, "held.mid")
                series = preset_measures.values(
                    preset_measures.render(TOOL, tone.path, midi, "--preset", preset))
                self.assertLessEqual(preset_measures.ripple(series, *tone.steady),
                                     2 * HELD_NOTE_JITTER)

    def test_quick_presets_move_within_milliseconds_of_a_hit_on_every_kit(self):
        for preset in QUICK:
            for kits in (corpus.TUNING_KITS, [corpus.HELD_OUT_KIT]):
                with self.subTest(preset=preset, kits=kits):
                    _, median, _ = self.controller_figures(preset, kits).first_movement
                    self.assertLessEqual(median, QUICK_MEDIAN_MS)

    def test_a_level_gate_adds_no_note_on_the_dry_loops(self):
        for recording in self.loops(corpus.DRY, level=0):
            with self.subTest(recording.name):
                self.assertEqual(self.note_figures("level-gate", recording).extra, 0)

    def test_drum_notes_finds_the_drums_or_is_only_the_old_name_of_the_level_gate(self):
        dry = self.loops(corpus.DRY, level=0)
        figures = [self.note_figures("drum-notes", r) for r in dry]
        hits = sum(len(r.onsets) for r in dry)
        finds_drums = (sum(f.found for f in figures) >= DRUM_NOTES_FOUND * hits
                       and sum(f.extra for f in figures) <= DRUM_NOTES_EXTRA * hits)
        if not finds_drums:
            for recording in dry:
                old = preset_measures.render(TOOL, recording.path,
                                             os.path.join(self.work.name, "old.mid"),
                                             "--preset", "drum-notes")
                new = preset_measures.render(TOOL, recording.path,
                                             os.path.join(self.work.name, "new.mid"),
                                             "--preset", "level-gate")
                self.assertEqual(old, new, recording.name)


if __name__ == "__main__":
    missing = corpus.available()
    if missing:
        print(f"SKIPPED: {missing}")
        sys.exit(1 if os.environ.get("CI") == "true" else SKIPPED)
    unittest.main()
