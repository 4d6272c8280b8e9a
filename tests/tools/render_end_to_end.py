#!/usr/bin/env python3
"""End-to-end tests of vorbel-render: the built tool run on files, its MIDI files read back with
mido, a MIDI reader we did not write.

HostSideTests drive a stand-in plug-in whose messages are known to the sample; PluginTests drive
the real plug-in on the bundled example recording. The paths come from the environment:
VORBEL_RENDER, VORBEL_INFO, VORBEL_PLUGIN, VORBEL_FAKE_PLUGIN, VORBEL_NO_ENTRY_LIBRARY,
VORBEL_EXAMPLE_RECORDING (the script that makes the example) and VORBEL_VERSION (the project's
version). Name the classes to run as arguments.
"""

import glob
import os
import pty
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import wave
import xml.etree.ElementTree as ElementTree

import mido

import drum_pattern

TOOL = os.environ.get("VORBEL_RENDER", "")
INFO_TOOL = os.environ.get("VORBEL_INFO", "")
VERSION = os.environ.get("VORBEL_VERSION", "")
PLUGIN = os.environ.get("VORBEL_PLUGIN", "")
FAKE_PLUGIN = os.environ.get("VORBEL_FAKE_PLUGIN", "")
NO_ENTRY_LIBRARY = os.environ.get("VORBEL_NO_ENTRY_LIBRARY", "")
EXAMPLE_RECORDING = os.environ.get("VORBEL_EXAMPLE_RECORDING", "")

DUMP_LINE = re.compile(r"^\s*(\d+\.\d{6})  ((?:[0-9A-F]{2} ?){2,3})\s")
ALL_NOTES_OFF = [(0xB0 + channel, 123, 0) for channel in range(16)]
# What the stand-in plug-in does (tests/tools/fake_plugin.cpp).
FAKE_GATE_NOTE_ON = (0x90, 60, 100)
FAKE_GATE_NOTE_OFF = (0x80, 60, 0)
ONE_MILLISECOND = 0.001
RUNNING_AS_ROOT = os.geteuid() == 0


def write_wav(path, rate, channels):
    """16-bit PCM; channels is a list of equally long lists of samples in -1..1."""
    with wave.open(path, "wb") as out:
        out.setnchannels(len(channels))
        out.setsampwidth(2)
        out.setframerate(rate)
        frames = bytearray()
        for samples in zip(*channels):
            for sample in samples:
                frames += struct.pack("<h", round(sample * 32767))
        out.writeframes(bytes(frames))


def pulses(frames, starts, length, level):
    samples = [0.0] * frames
    for start in starts:
        for i in range(start, min(start + length, frames)):
            samples[i] = level
    return samples


def write_silent_hour(path):
    """An hour at 8 kHz: in blocks of one sample it runs for seconds, long enough to be
    stopped."""
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(8000)
        for _ in range(60):
            out.writeframes(bytes(2 * 8000 * 60))
    return path


def dumped(stdout):
    """(seconds, bytes) of every --dump line."""
    messages = []
    for line in stdout.splitlines():
        match = DUMP_LINE.match(line)
        if match:
            data = tuple(int(byte, 16) for byte in match.group(2).split())
            messages.append((float(match.group(1)), data))
    return messages


def read_back(path):
    """(seconds, bytes) of every channel message, and the time of the end of the track."""
    midi = mido.MidiFile(path)
    messages, now, end = [], 0.0, None
    for message in midi:
        now += message.time
        if message.is_meta:
            if message.type == "end_of_track":
                end = now
            continue
        messages.append((now, tuple(message.bytes())))
    return midi, messages, end


def can_create_files_in(folder):
    try:
        descriptor, path = tempfile.mkstemp(dir=folder)
    except OSError:
        return False
    os.close(descriptor)
    os.unlink(path)
    return True


def writes_output_in(run, folder):
    """Whether the running tool has a file open in folder that it is writing: unnamed (the
    kernel shows it as deleted) or hidden."""
    descriptors = f"/proc/{run.pid}/fd"
    for descriptor in os.listdir(descriptors) if os.path.isdir(descriptors) else []:
        try:
            target = os.readlink(os.path.join(descriptors, descriptor))
        except OSError:
            continue
        if os.path.dirname(target) == folder and (target.endswith(" (deleted)")
                                                  or os.path.basename(target).startswith(".")):
            return True
    return False


def wait_until_writing(test, run, folder, seconds=30):
    deadline = time.monotonic() + seconds
    while not writes_output_in(run, folder):
        test.assertIsNone(run.poll(), "the run ended before it could be stopped")
        test.assertLess(time.monotonic(), deadline, "the run opened no output")
        time.sleep(0.01)


def run_with_stdout(reader, command, folder):
    """Runs command with standard output on /dev/full ("full") or on a pipe whose reader is gone
    before the first line ("gone")."""
    if reader == "full":
        with open("/dev/full", "w") as full:
            return subprocess.run(command, stdout=full, stderr=subprocess.PIPE, text=True,
                                  cwd=folder)
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        return subprocess.run(command, stdout=write_end, stderr=subprocess.PIPE, text=True,
                              cwd=folder)
    finally:
        os.close(write_end)


def tool_lines(stderr):
    return [line for line in stderr.splitlines() if line.startswith("vorbel-render:")]


class RenderTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="vorbel-render-")
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def run_tool(self, *args, plugin=None, text=True):
        """Runs the tool; "--stdin PATH" among the arguments feeds that file as standard input."""
        args = list(args)
        stdin = None
        if "--stdin" in args:
            at = args.index("--stdin")
            stdin = open(args[at + 1], "rb")
            self.addCleanup(stdin.close)
            del args[at:at + 2]
        command = [TOOL, *args] + (["--plugin", plugin] if plugin else [])
        return subprocess.run(command, capture_output=True, text=text, cwd=self.folder.name,
                              stdin=stdin)

    def assertSameMessages(self, actual, expected, tolerance):
        self.assertEqual([message for _, message in actual], [message for _, message in expected])
        for (got, message), (wanted, _) in zip(actual, expected):
            self.assertAlmostEqual(got, wanted, delta=tolerance, msg=message)

    def assertReadBackMatchesDump(self, midi_path, stdout, duration):
        midi, in_file, end = read_back(midi_path)
        self.assertEqual(midi.type, 0)
        self.assertEqual(len(midi.tracks), 1)
        tempos = [m.tempo for m in midi.tracks[0] if m.type == "set_tempo"]
        self.assertLessEqual(tempos[0] / midi.ticks_per_beat, 1000, "a tick must be 1 ms or finer")
        self.assertGreater(len(in_file), 0)
        self.assertSameMessages(in_file, dumped(stdout), ONE_MILLISECOND)
        self.assertAlmostEqual(end, duration, delta=ONE_MILLISECOND)

    def file_sizes(self):
        return {name: os.path.getsize(self.path(name)) for name in os.listdir(self.folder.name)
                if os.path.isfile(self.path(name))}

    def assertNoTemporaryFiles(self, folder):
        self.assertEqual([name for name in os.listdir(folder) if name.startswith(".")], [])


class HostSideTests(RenderTestCase):
    RATE = 22050
    GATE_STARTS = [100, 4410, 10000, 21000]
    GATE_LENGTH = 30

    def gate_recording(self):
        path = self.path("gates.wav")
        write_wav(path, self.RATE, [pulses(self.RATE, self.GATE_STARTS, self.GATE_LENGTH, 0.8)])
        return path

    def expected_gate_messages(self):
        expected = [(0.0, (0xB0, 7, round(self.RATE / 1000)))]
        for start in self.GATE_STARTS:
            expected.append((start / self.RATE, FAKE_GATE_NOTE_ON))
            expected.append(((start + self.GATE_LENGTH) / self.RATE, FAKE_GATE_NOTE_OFF))
        return expected + [(1.0, message) for message in ALL_NOTES_OFF]

    def test_messages_carry_the_sample_they_left_the_plugin_at_whatever_the_block(self):
        recording = self.gate_recording()
        for block in ["1", "32", "1000", "4096"]:
            with self.subTest(block=block):
                result = self.run_tool(recording, "--dump", "--block", block, plugin=FAKE_PLUGIN)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertSameMessages(dumped(result.stdout), self.expected_gate_messages(), 1e-6)

    def test_sample_rate_reaches_the_plugin_before_the_first_block(self):
        for rate in [8000, 22050, 48000, 96000]:
            with self.subTest(rate=rate):
                recording = self.path(f"silence-{rate}.wav")
                write_wav(recording, rate, [[0.0] * (rate // 10)])
                result = self.run_tool(recording, "--dump", plugin=FAKE_PLUGIN)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(dumped(result.stdout)[0], (0.0, (0xB0, 7, round(rate / 1000))))

    def test_midi_file_reads_back_with_the_dumped_messages_and_times(self):
        result = self.run_tool(self.gate_recording(), "-o", "gates.mid", "--dump",
                               plugin=FAKE_PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertReadBackMatchesDump(self.path("gates.mid"), result.stdout, 1.0)
        _, in_file, _ = read_back(self.path("gates.mid"))
        self.assertSameMessages(in_file, self.expected_gate_messages(), ONE_MILLISECOND)
        self.assertIn("left out   16 messages the plug-in sent while it was opened and set up, "
                      "before any audio (16 all notes off): they answer the set-up, not the input",
                      result.stdout)

    def test_channel_option_picks_what_the_plugin_hears(self):
        recording = self.path("stereo.wav")
        left, right = pulses(8000, [1000], 50, 0.9), pulses(8000, [3000], 50, 0.9)
        write_wav(recording, self.RATE, [left, right])
        for channel, gates in [("1", [1000]), ("2", [3000]), ("mix", [1000, 3000])]:
            with self.subTest(channel=channel):
                result = self.run_tool(recording, "--dump", "--channel", channel,
                                       plugin=FAKE_PLUGIN)
                self.assertEqual(result.returncode, 0, result.stderr)
                note_ons = [t for t, message in dumped(result.stdout)
                            if message == FAKE_GATE_NOTE_ON]
                self.assertSameMessages([(t, FAKE_GATE_NOTE_ON) for t in note_ons],
                                        [(g / self.RATE, FAKE_GATE_NOTE_ON) for g in gates], 1e-6)

    def test_plot_is_an_svg_picture_with_the_notes(self):
        result = self.run_tool(self.gate_recording(), "--plot", "gates.svg", plugin=FAKE_PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        root = ElementTree.parse(self.path("gates.svg")).getroot()
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        bars = root.findall(".//{http://www.w3.org/2000/svg}g/{http://www.w3.org/2000/svg}rect")
        self.assertEqual(len(bars), len(self.GATE_STARTS))

    def bad_input_cases(self):
        """(what, arguments, exit status, the file the message names, the reason it gives)."""
        folder = self.folder.name
        recording = self.gate_recording()
        os.mkdir(self.path("sub"))
        with open(self.path("notes.txt"), "w") as notes:
            notes.write("these are not samples\n")
        open(self.path("empty.wav"), "w").close()
        with open(self.path("corrupt.wav"), "wb") as corrupt:
            corrupt.write(b"RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00" + b"\xff" * 16)
        os.link(recording, self.path("linked.wav"))
        # A header that declares 12 s before 0.34 s of samples: a copy that stopped early.
        write_wav(self.path("twelve.wav"), 8000, [[0.0] * (8000 * 12)])
        with open(self.path("twelve.wav"), "rb") as full:
            cut = full.read(44 + 2 * 2720)
        os.unlink(self.path("twelve.wav"))
        with open(self.path("cut.wav"), "wb") as short:
            short.write(cut)
        write_wav(self.path("stereo.wav"), self.RATE, [[0.0] * 100, [0.0] * 100])
        out = ["-o", self.path("out.mid")]
        cases = [
            ("missing input", [self.path("missing.wav"), *out], 1, "missing.wav", "does not exist"),
            ("input is a folder", [self.path("sub"), *out], 1, "sub", "is a folder"),
            ("empty input", [self.path("empty.wav"), *out], 1, "empty.wav", "is empty"),
            ("input is not audio", [self.path("notes.txt"), *out], 1, "notes.txt", "is not audio"),
            ("corrupt input", [self.path("corrupt.wav"), *out], 1, "corrupt.wav", "is not audio"),
            ("input cut short", [self.path("cut.wav"), *out], 1, "cut.wav",
             "is cut short: it holds 0.340 s of audio, its header declares 12.000 s"),
            ("input cut short, read from standard input",
             ["-", *out, "--stdin", self.path("cut.wav")], 1, "standard input", "is cut short"),
            ("channel not in the input", [self.path("stereo.wav"), *out, "--channel", "3"], 1,
             "stereo.wav", "has 2 channels, so there is no channel 3"),
            ("output folder missing", [recording, "-o", self.path("nowhere/out.mid")], 1,
             "nowhere/out.mid", "No such file or directory"),
            ("output folder is a file", [recording, "-o", self.path("notes.txt/out.mid")], 1,
             "notes.txt/out.mid", "Not a directory"),
            ("output is the input", [recording, "-o", recording], 1, "gates.wav",
             "is the input file"),
            ("output is the input by another path",
             [recording, "-o", os.path.join(folder, "sub", "..", "gates.wav")], 1, "gates.wav",
             "is the input file"),
            ("output is a link to the input", [recording, "-o", self.path("linked.wav")], 1,
             "linked.wav", "is the input file"),
            ("plot is the input", [recording, *out, "--plot", recording], 1, "gates.wav",
             "is the input file"),
            ("plug-in is not a library", [recording, *out, "--plugin", self.path("notes.txt")], 1,
             "notes.txt", "cannot be loaded as a plug-in"),
            ("plug-in missing", [recording, *out, "--plugin", self.path("missing.so")], 1,
             "missing.so", "does not exist"),
            ("plug-in without entry point", [recording, *out, "--plugin", NO_ENTRY_LIBRARY], 1,
             os.path.basename(NO_ENTRY_LIBRARY), "exports no VST entry point"),
            ("no input", [], 2, "", "no input file given"),
            ("-o for two inputs", [recording, recording, *out], 2, "",
             "-o names the file of one input"),
            ("unknown option", [recording, *out, "--frobnicate"], 2, "",
             "unknown option --frobnicate"),
            ("block of no samples", [recording, *out, "--block", "0"], 2, "", "--block 0"),
            ("program the plug-in lacks", [recording, *out, "--program", "1"], 2, "",
             "the plug-in has programs 0 to 0"),
            ("parameter the plug-in lacks", [recording, *out, "--set", "volume=1"], 2, "",
             "no parameter \"volume\""),
        ]
        if not RUNNING_AS_ROOT:
            unreadable = self.path("unreadable.wav")
            write_wav(unreadable, self.RATE, [[0.0] * 100])
            os.chmod(unreadable, 0)
            locked = self.path("locked")
            os.mkdir(locked)
            os.chmod(locked, 0o555)
            cases += [
                ("unreadable input", [unreadable, *out], 1, "unreadable.wav", "Permission denied"),
                ("read-only output folder", [recording, "-o", os.path.join(locked, "out.mid")], 1,
                 "locked/out.mid", "Permission denied"),
            ]
        if not can_create_files_in("/sys"):
            # A folder that takes no files even from root.
            cases.append(("output folder takes no files",
                          [recording, "-o", "/sys/vorbel-render.mid"], 1,
                          "/sys/vorbel-render.mid", "cannot be written in folder /sys"))
        return cases

    def test_bad_input_ends_with_one_line_and_leaves_every_file_as_it_was(self):
        cases = self.bad_input_cases()
        kept = b"an earlier result"
        for what, arguments, status, named, reason in cases:
            with self.subTest(what):
                with open(self.path("out.mid"), "wb") as earlier:
                    earlier.write(kept)
                before = self.file_sizes()
                plugin = None if "--plugin" in arguments else FAKE_PLUGIN
                result = self.run_tool(*arguments, plugin=plugin)
                self.assertEqual(result.returncode, status, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("vorbel-render: "), lines[0])
                self.assertIn(named, lines[0])
                self.assertIn(reason, lines[0])
                with open(self.path("out.mid"), "rb") as earlier:
                    self.assertEqual(earlier.read(), kept)
                self.assertEqual(self.file_sizes(), before)
                self.assertNoTemporaryFiles(self.folder.name)

    def hour_recording(self):
        return write_silent_hour(self.path("hour.wav"))

    def test_a_run_stopped_by_a_signal_writes_nothing_and_says_which(self):
        recording = self.hour_recording()
        # 128 + the signal's number, as a shell reports a program that the signal ended.
        for stop, status in [(signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)]:
            with self.subTest(stop.name):
                kept = b"an earlier result"
                with open(self.path("out.mid"), "wb") as earlier:
                    earlier.write(kept)
                command = [TOOL, recording, "-o", "out.mid", "--block", "1",
                           "--plugin", FAKE_PLUGIN]
                run = subprocess.Popen(command, cwd=self.folder.name, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                wait_until_writing(self, run, self.folder.name)
                run.send_signal(stop)
                _, stderr = run.communicate()
                self.assertEqual(run.returncode, status, stderr)
                self.assertEqual(tool_lines(stderr),
                                 ["vorbel-render: interrupted; nothing was written"])
                with open(self.path("out.mid"), "rb") as earlier:
                    self.assertEqual(earlier.read(), kept)
                self.assertNoTemporaryFiles(self.folder.name)

    def test_a_killed_run_leaves_no_file_not_even_a_hidden_one(self):
        # A stream that sends its audio and then waits holds the run while it writes.
        with open(self.many_gates_recording(), "rb") as audio:
            wav = audio.read()
        wav = wav[:40] + b"\xff\xff\xff\x7f" + wav[44:]
        for output in ["out.mid", "-"]:
            with self.subTest(output=output):
                command = [TOOL, "-", "-o", output, "--plot", "out.svg", "--plugin", FAKE_PLUGIN]
                run = subprocess.Popen(command, cwd=self.folder.name, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.addCleanup(run.stdin.close)
                run.stdin.write(wav)
                run.stdin.flush()
                wait_until_writing(self, run, self.folder.name)
                run.kill()
                run.wait()
                self.assertEqual(sorted(os.listdir(self.folder.name)), ["many-gates.wav"])

    def test_a_stop_request_ends_a_run_that_waits_for_a_stream(self):
        # The stream sends its header and a second of audio, then nothing more, and stays open.
        with open(self.gate_recording(), "rb") as audio:
            start = audio.read()
        for at_header in [False, True]:
            with self.subTest("while the header is awaited" if at_header else "in the audio"):
                run = subprocess.Popen([TOOL, "-", "-o", "out.mid", "--plugin", FAKE_PLUGIN],
                                       cwd=self.folder.name, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if not at_header:
                    run.stdin.write(start[:44].replace(start[40:44], b"\xff\xff\xff\x7f")
                                    + start[44:])
                    run.stdin.flush()
                # Waiting for the header, the run has made no file yet: give it time to block.
                if at_header:
                    time.sleep(0.5)
                else:
                    wait_until_writing(self, run, self.folder.name)
                self.assertIsNone(run.poll(), "the run ended before it could be stopped")
                run.send_signal(signal.SIGTERM)
                # The stream stays open: communicate() would close it and end the run that way.
                try:
                    run.wait(timeout=10)
                finally:
                    run.kill()
                    run.stdin.close()
                stderr = run.stderr.read()
                run.stdout.close()
                run.stderr.close()
                self.assertEqual(run.returncode, 143, stderr)
                self.assertEqual(tool_lines(stderr.decode()),
                                 ["vorbel-render: interrupted; nothing was written"])
                self.assertFalse(os.path.exists(self.path("out.mid")))
                self.assertNoTemporaryFiles(self.folder.name)

    def test_a_stop_request_ends_a_run_that_waits_for_a_fifo_writer(self):
        fifo = self.path("audio.fifo")
        os.mkfifo(fifo)
        for stop, status in [(signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)]:
            with self.subTest(stop.name):
                run = subprocess.Popen([TOOL, fifo, "-o", "out.mid", "--plugin", FAKE_PLUGIN],
                                       cwd=self.folder.name, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                # No writer ever comes: give the run time to wait for one.
                time.sleep(0.5)
                self.assertIsNone(run.poll(), "the run did not wait for a writer")
                run.send_signal(stop)
                try:
                    _, stderr = run.communicate(timeout=10)
                finally:
                    run.kill()
                self.assertEqual(run.returncode, status, stderr)
                self.assertEqual(tool_lines(stderr),
                                 ["vorbel-render: interrupted; nothing was written"])
                self.assertEqual(sorted(os.listdir(self.folder.name)), ["audio.fifo"])

    def test_flac_converts_from_a_pipe_and_a_fifo_as_from_its_file(self):
        flac = self.path("gates.flac")
        subprocess.run(["sox", self.gate_recording(), flac], check=True)
        from_file = self.run_tool(flac, "--dump", plugin=FAKE_PLUGIN)
        self.assertEqual(from_file.returncode, 0, from_file.stderr)
        self.assertSameMessages(dumped(from_file.stdout), self.expected_gate_messages(), 1e-6)
        # A pipe, not the file: the run must not be able to seek in it.
        with open(flac, "rb") as audio:
            piped = subprocess.run([TOOL, "-", "--dump", "--plugin", FAKE_PLUGIN],
                                   input=audio.read(), capture_output=True, cwd=self.folder.name)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertEqual(dumped(piped.stdout.decode()), dumped(from_file.stdout))
        fifo = self.path("audio.fifo")
        os.mkfifo(fifo)
        run = subprocess.Popen([TOOL, fifo, "--dump", "--plugin", FAKE_PLUGIN],
                               cwd=self.folder.name, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
        with open(fifo, "wb") as writer, open(flac, "rb") as audio:
            writer.write(audio.read())
        stdout, stderr = run.communicate(timeout=30)
        self.assertEqual(run.returncode, 0, stderr)
        self.assertEqual(dumped(stdout), dumped(from_file.stdout))
        self.assertNoTemporaryFiles(self.folder.name)

    def test_replacing_an_output_keeps_what_protects_it(self):
        recording = self.gate_recording()
        kept = b"an earlier result"

        def earlier(name, mode):
            with open(self.path(name), "wb") as file:
                file.write(kept)
            os.chmod(self.path(name), mode)

        # A read-only file is refused, and replaced only when asked; either way it stays read-only.
        earlier("locked.mid", 0o444)
        refused = self.run_tool(recording, "-o", "locked.mid", plugin=FAKE_PLUGIN)
        self.assertEqual(refused.returncode, 1, refused.stderr)
        self.assertEqual(tool_lines(refused.stderr),
                         ["vorbel-render: locked.mid: is read-only; give --force to replace it"])
        with open(self.path("locked.mid"), "rb") as file:
            self.assertEqual(file.read(), kept)
        forced = self.run_tool(recording, "-o", "locked.mid", "--force", plugin=FAKE_PLUGIN)
        self.assertEqual(forced.returncode, 0, forced.stderr)
        read_back(self.path("locked.mid"))
        self.assertEqual(os.stat(self.path("locked.mid")).st_mode & 0o777, 0o444)

        # A private file stays private.
        earlier("private.mid", 0o600)
        result = self.run_tool(recording, "-o", "private.mid", plugin=FAKE_PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        read_back(self.path("private.mid"))
        self.assertEqual(os.stat(self.path("private.mid")).st_mode & 0o777, 0o600)

        # A link stays a link; the file it points to is replaced.
        os.mkdir(self.path("results"))
        earlier("results/real.mid", 0o640)
        os.symlink("results/real.mid", self.path("link.mid"))
        result = self.run_tool(recording, "-o", "link.mid", "--plot", "link.svg",
                               plugin=FAKE_PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.readlink(self.path("link.mid")), "results/real.mid")
        read_back(self.path("results/real.mid"))
        self.assertEqual(os.stat(self.path("results/real.mid")).st_mode & 0o777, 0o640)
        self.assertNoTemporaryFiles(self.path("results"))

        # The owner and group stay where the process may keep them: root may.
        if RUNNING_AS_ROOT:
            earlier("owned.mid", 0o644)
            os.chown(self.path("owned.mid"), 4321, 4322)
            result = self.run_tool(recording, "-o", "owned.mid", plugin=FAKE_PLUGIN)
            self.assertEqual(result.returncode, 0, result.stderr)
            owned = os.stat(self.path("owned.mid"))
            self.assertEqual((owned.st_uid, owned.st_gid), (4321, 4322))
        self.assertNoTemporaryFiles(self.folder.name)

    def many_gates_recording(self):
        """Twenty seconds with a gate every 100 samples: a dump far larger than a pipe holds."""
        path = self.path("many-gates.wav")
        frames = self.RATE * 20
        write_wav(path, self.RATE, [pulses(frames, range(0, frames, 100), 30, 0.8)])
        return path

    def test_a_reader_that_stops_early_ends_the_dump_quietly_and_the_file_completes(self):
        recording = self.many_gates_recording()
        for arguments, writes in [(["--dump", "-o", "gates.mid"], True), (["--dump"], False)]:
            with self.subTest(arguments):
                command = [TOOL, recording, *arguments, "--plugin", FAKE_PLUGIN]
                run = subprocess.Popen(command, cwd=self.folder.name, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                first = run.stdout.readline()
                run.stdout.close()
                stderr = run.stderr.read()
                run.wait()
                self.assertEqual(dumped(first)[0][1], (0xB0, 7, round(self.RATE / 1000)))
                self.assertEqual(run.returncode, 0, stderr)
                self.assertEqual(tool_lines(stderr), [])
                if writes:
                    _, in_file, end = read_back(self.path("gates.mid"))
                    self.assertAlmostEqual(end, 20.0, delta=ONE_MILLISECOND)
                    self.assertEqual(len(in_file), 1 + 2 * (self.RATE * 20 // 100) + 16)
                self.assertNoTemporaryFiles(self.folder.name)

    def test_a_full_standard_output_fails_the_run_and_writes_nothing(self):
        recording = self.gate_recording()
        for arguments in [["--list", "-o", "out.mid"], ["--dump", "-o", "out.mid"]]:
            with self.subTest(arguments), open("/dev/full", "w") as full:
                result = subprocess.run([TOOL, recording, *arguments, "--plugin", FAKE_PLUGIN],
                                        stdout=full, stderr=subprocess.PIPE, text=True,
                                        cwd=self.folder.name)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(tool_lines(result.stderr),
                                 ["vorbel-render: standard output: cannot be written (No space "
                                  "left on device); nothing was written"])
                self.assertFalse(os.path.exists(self.path("out.mid")))
                self.assertNoTemporaryFiles(self.folder.name)

    def test_a_summary_that_cannot_be_written_is_said_unless_its_reader_went_away(self):
        recording = self.gate_recording()
        for reader, listed in [("full", []), ("gone", []), ("gone", ["--list"])]:
            with self.subTest(reader=reader, listed=listed):
                if os.path.exists(self.path("out.mid")):
                    os.unlink(self.path("out.mid"))
                result = run_with_stdout(reader, [TOOL, recording, "-o", "out.mid", *listed,
                                                  "--plugin", FAKE_PLUGIN], self.folder.name)
                if reader == "full":
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(tool_lines(result.stderr), [
                        "vorbel-render: standard output: the summary cannot be written (No space "
                        "left on device); out.mid was written"])
                else:
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                read_back(self.path("out.mid"))
                self.assertNoTemporaryFiles(self.folder.name)

    def test_a_dash_is_standard_output_for_the_file_and_standard_input_for_the_audio(self):
        recording = self.gate_recording()
        with open(recording, "rb") as audio:
            wav = audio.read()
        # Standard input as a file and as a pipe, which cannot be read twice.
        for stdin in ["file", "pipe"]:
            with self.subTest(stdin):
                # The list, like the summary, goes to standard error beside the file.
                command = [TOOL, "-", "-o", "-", "--list", "--plugin", FAKE_PLUGIN]
                if stdin == "file":
                    with open(recording, "rb") as audio:
                        result = subprocess.run(command, stdin=audio, capture_output=True,
                                                cwd=self.folder.name)
                else:
                    result = subprocess.run(command, input=wav, capture_output=True,
                                            cwd=self.folder.name)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(os.listdir(self.folder.name), ["gates.wav"])
                # The standard output is the MIDI file and nothing else; the summary went aside.
                with open(self.path("from-stdout.mid"), "wb") as midi:
                    midi.write(result.stdout)
                _, in_file, end = read_back(self.path("from-stdout.mid"))
                os.unlink(self.path("from-stdout.mid"))
                self.assertSameMessages(in_file, self.expected_gate_messages(), ONE_MILLISECOND)
                self.assertAlmostEqual(end, 1.0, delta=ONE_MILLISECOND)
                summary = result.stderr.decode()
                self.assertIn("input      standard input: 1.000 s at 22050 Hz, mono", summary)
                self.assertIn("wrote      standard output", summary)
                self.assertIn("program 0 \"\" at 22050 Hz\n", summary)

    def test_a_midi_file_is_not_sent_to_a_terminal(self):
        main, terminal = os.openpty()
        self.addCleanup(os.close, main)
        with os.fdopen(terminal, "wb") as tty:
            result = subprocess.run([TOOL, self.gate_recording(), "-o", "-", "--plugin",
                                     FAKE_PLUGIN], stdout=tty, stderr=subprocess.PIPE,
                                    text=True, cwd=self.folder.name)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(tool_lines(result.stderr),
                         ["vorbel-render: -o -: standard output is a terminal; send the MIDI "
                          "file into a pipe or a file"])


class CommandLineConventionTests(unittest.TestCase):
    """--help, -h and --version of both tools."""

    def test_help_and_version_of_both_tools(self):
        for tool, name in [(TOOL, "vorbel-render"), (INFO_TOOL, "vorbel-info")]:
            for flag in ["--help", "-h"]:
                with self.subTest(tool=name, flag=flag):
                    result = subprocess.run([tool, flag], capture_output=True, text=True)
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    self.assertTrue(result.stdout.startswith(f"Usage: {name} "), result.stdout)
                    self.assertIn("--version", result.stdout)
            with self.subTest(tool=name, flag="--version"):
                result = subprocess.run([tool, "--version"], capture_output=True, text=True)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(result.stdout, f"{name} {VERSION}\n")

    def test_info_refuses_an_unknown_option_instead_of_loading_it(self):
        result = subprocess.run([INFO_TOOL, "--frobnicate"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, "vorbel-info: unknown option --frobnicate (try --help)\n")


class PluginTests(RenderTestCase):
    """The real plug-in, which prints nothing on standard error where there is no MIDI system."""

    @classmethod
    def setUpClass(cls):
        cls.examples = tempfile.TemporaryDirectory(prefix="vorbel-render-example-")
        cls.example = os.path.join(cls.examples.name, "drum-loop.wav")
        subprocess.run([EXAMPLE_RECORDING, cls.example], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.examples.cleanup()

    def render_example(self, *args):
        result = self.run_tool(self.example, *args, plugin=PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        return result

    def test_example_converts_into_a_midi_file_that_reads_back_as_dumped(self):
        result = self.render_example("-o", "drum-loop.mid", "--plot", "drum-loop.svg", "--dump")
        self.assertReadBackMatchesDump(self.path("drum-loop.mid"), result.stdout, 8.0)
        messages = dumped(result.stdout)
        # The plug-in's all-notes-off of closing comes last, at the end of the input; those it
        # sends while it is set up are left out.
        self.assertEqual(messages[-16:], [(8.0, message) for message in ALL_NOTES_OFF])
        self.assertNotIn((0xB0, 123, 0), [message for _, message in messages[:-16]])
        self.assertIn("wrote      drum-loop.mid, drum-loop.svg", result.stdout)
        self.assertEqual(ElementTree.parse(self.path("drum-loop.svg")).getroot().tag,
                         "{http://www.w3.org/2000/svg}svg")

    def test_every_block_size_gives_the_same_file(self):
        # The default block first: no --block at all.
        runs = {"default (512)": []} | {block: ["--block", block] for block in
                                        ["1", "32", "512", "4096"]}
        files, dumps = {}, {}
        for block, option in runs.items():
            name = f"block-{len(files)}.mid"
            dumps[block] = dumped(self.render_example("-o", name, "--dump", *option).stdout)
            with open(self.path(name), "rb") as written:
                files[block] = written.read()
        exact = dumps["1"]
        self.assertGreater(len(exact), 16)
        # The plug-in's messages fall inside blocks, not only on their first samples.
        self.assertTrue(any(round(seconds * 44100) % 512 for seconds, _ in exact[:-16]))
        for block in runs:
            with self.subTest(block=block):
                self.assertEqual(dumps[block], exact)
                self.assertEqual(files[block], files["1"])

    @staticmethod
    def list_rows(stdout):
        """The --list table as (index, symbol, name, host, setting, display, label) rows, split
        at the columns of its heading."""
        lines = stdout.splitlines()
        heading = next(i for i, line in enumerate(lines) if line.lstrip().startswith("index "))
        words = ["symbol", "name", "host", "setting", "display", "label"]
        columns = [0] + [lines[heading].index(word) for word in words] + [None]
        rows = []
        for line in lines[heading + 1:]:
            if not line.strip():
                break
            cells = [line[columns[i]:columns[i + 1]].strip() for i in range(len(columns) - 1)]
            rows.append((int(cells[0]), *cells[1:]))
        return rows

    def listed(self, stdout):
        """index -> (name, display) of the --list table."""
        return {row[0]: (row[2], row[5]) for row in self.list_rows(stdout)}

    def test_list_shows_every_parameter_after_the_settings(self):
        result = self.render_example("--list", "--set", "status msg=note",
                                     "--set", "lfo waveform=saw up")
        rows = self.listed(result.stdout)
        self.assertEqual(sorted(rows), list(range(35)))
        self.assertEqual(rows[0][0], "bypass")
        self.assertEqual(rows[2], ("status msg", "note"))
        self.assertEqual(rows[28], ("lfo waveform", "saw up"))
        self.assertEqual(rows[34][0], "output")

    # (option and setting, index in --list, display text there, the status nibble of the
    # messages or None)
    SETTINGS = [
        ("--set", "status msg=note", 2, "note", {0x80, 0x90}),
        ("--set", "status msg=pitch wheel", 2, "pitch wheel", {0xE0}),
        ("--set", "2=program change", 2, "program change", {0xC0}),
        ("--raw", "status msg=0.5", 2, "channel aftertouch", {0xD0}),
        ("--set", "midi channel=10", 1, "10", None),
        ("--set", "cc msg=7", 8, "[7] Channel Volume", None),
        ("--set", "cc msg=pan", 8, "[10] Pan", None),
        ("--set", "cc msg=11", 8, "[11] Expression Controller", None),
        ("--set", "cc msg=Expression Controller", 8, "[11] Expression Controller", None),
        ("--set", "lfo waveform=white noise", 28, "white noise", None),
        ("--set", "shift=-12", 23, "-12", None),
        ("--set", "note poliphony=4", 9, "4", None),
    ]

    def test_settings_by_the_texts_the_plugin_shows(self):
        for option, setting, index, shown, statuses in self.SETTINGS:
            with self.subTest(setting):
                result = self.render_example("--list", "--dump", option, setting)
                self.assertEqual(self.listed(result.stdout)[index][1], shown)
                sent = [message for _, message in dumped(result.stdout)][:-16]
                self.assertGreater(len(sent), 0)
                if statuses:
                    self.assertEqual({message[0] & 0xF0 for message in sent}, statuses)
                if setting.startswith("midi channel"):
                    self.assertEqual({message[0] & 0x0F for message in sent}, {9})
                if setting.startswith("cc msg"):
                    controller = int(shown[1:shown.index("]")])
                    self.assertEqual({message[1] for message in sent}, {controller})

    def listed_rows(self, *arguments):
        result = self.run_tool("--list", *arguments, plugin=PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(tool_lines(result.stderr), [])
        return self.list_rows(result.stdout)

    def test_everything_the_list_shows_is_taken_back_as_it_stands(self):
        # Programs 0 and 9 hold different values; each parameter's setting, set back as printed
        # by its symbol and by its name, gives the same table (but for host values between two
        # steps, as a note threshold's 0.2 of a fresh program), and the host values set back raw
        # by index give the same table to the last digit.
        for program in ["0", "9"]:
            with self.subTest(program=program):
                rows = self.listed_rows("--program", program)
                self.assertEqual(len(rows), 35)
                by_symbol, by_name, by_index = [], [], []
                for index, symbol, name, host, setting, _, _ in rows:
                    by_symbol += ["--set", f"{symbol}={setting}"]
                    by_name += ["--set", f"{name}={setting}"]
                    by_index += ["--raw", f"{index}={host}"]
                def without_host(table):
                    return [row[:3] + row[4:] for row in table]
                for settings in [by_symbol, by_name]:
                    self.assertEqual(without_host(self.listed_rows("--program", program, *settings)),
                                     without_host(rows))
                self.assertEqual(self.listed_rows("--program", program, *by_index), rows)

    # (setting, index in --list, the display text there), worked out from the plug-in's texts:
    # milliseconds, percent and hertz with two decimals.
    UNIT_SPELLINGS = [
        ("resolution=99.5", 3, "99.50"),
        ("resolution=99.5hz", 3, "99.50"),
        ("resolution=99.50 Hz", 3, "99.50"),
        ("resolution=0.95", 3, "0.95"),
        ("resolution=0.950", 3, "0.95"),
        ("envelope decay=30ms", 7, "30.00"),
        ("envelope decay=30", 7, "30.00"),
        ("envelope decay=30.00", 7, "30.00"),
        ("envelope attack=250 ms", 6, "250.00"),
        ("range max=200%", 4, "200.00"),
        ("lfo freq=0.05", 27, "0.05"),
        ("lfo freq=0.1", 27, "0.10"),
        ("lfo sweep=2s", 25, "2.00"),
        ("status msg=note", 2, "note"),
        ("cc msg=11", 8, "[11] Expression Controller"),
        ("cc msg=Expression Controller", 8, "[11] Expression Controller"),
    ]

    def test_a_value_is_read_in_the_unit_the_plugin_shows(self):
        for setting, index, shown in self.UNIT_SPELLINGS:
            with self.subTest(setting):
                result = self.render_example("--list", "--set", setting)
                self.assertEqual(self.listed(result.stdout)[index][1], shown)

    def test_a_number_is_set_as_written_and_shown_as_the_plugin_rounds_it(self):
        result = self.run_tool(self.example, "--list", "--set", "envelope decay=30.004ms",
                               plugin=PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(tool_lines(result.stderr), [])
        row = self.list_rows(result.stdout)[7]
        self.assertEqual((row[4], row[5]), ("30.004 ms", "30.00"))

    def test_summary_names_the_controller_and_says_what_was_left_out_and_why(self):
        result = self.render_example("-o", "drum-loop.mid", "--set", "cc msg=11")
        lines = result.stdout.splitlines()
        controller = [line for line in lines if line.startswith("  control change")]
        self.assertEqual(len(controller), 1, result.stdout)
        self.assertRegex(controller[0],
                         r"^  control change 11 Expression Controller, \d+ values \d+ to \d+, "
                         r"channel 1$")
        _, in_file, _ = read_back(self.path("drum-loop.mid"))
        values = [message[2] for _, message in in_file if message[:2] == (0xB0, 11)]
        self.assertIn(f", {len(values)} values {min(values)} to {max(values)}, ", controller[0])
        left_out = [line for line in lines if line.startswith("left out")]
        self.assertEqual(len(left_out), 1, result.stdout)
        self.assertRegex(left_out[0], r"^left out   \d+ messages the plug-in sent while it was "
                                      r"opened and set up, before any audio \(\d+ all notes off\): "
                                      r"they answer the set-up, not the input$")
        # The summary places times the way --help says.
        help_text = self.run_tool("--help").stdout
        rule = re.search(r"^Times: (.*)\.$", help_text, re.MULTILINE).group(1)
        self.assertIn(rule, next(line for line in lines if line.startswith("timing")))

    def test_plot_names_what_it_shows_and_ticks_at_round_times(self):
        for setting, sent, centred in [("cc msg=11", "control change 11 Expression Controller", 0),
                                       ("status msg=pitch wheel", "pitch wheel", 1)]:
            with self.subTest(setting):
                self.render_example("--plot", "drum-loop.svg", "--set", setting)
                root = ElementTree.parse(self.path("drum-loop.svg")).getroot()
                svg = "{http://www.w3.org/2000/svg}"
                texts = [text.text for text in root.iter(svg + "text")]
                self.assertEqual(texts[0], f"vorbel-render: drum-loop.wav, mono: {sent}")
                self.assertEqual([text for text in texts if text and text.endswith(" s")],
                                 [f"{second} s" for second in range(9)])
                lines = [line for line in root.iter(svg + "line")
                         if line.get("class") == "centre"]
                self.assertEqual(len(lines), centred)

    REFUSED = [
        (["--set", "status msg=notes"],
         ['"status msg": "notes" is not one of "cc message", "program change", '
          '"channel aftertouch", "pitch wheel", "note"; did you mean "note"?']),
        (["--set", "lfo waveform=sinus"],
         ['"sin", "|sin|", "bounce", "tri-sin", "triangle", "saw down", "saw up", "sqr", '
          '"white noise"', 'did you mean "sin"?']),
        (["--set", "status msg=0.5"], ['"0.5" is not one of', "goes with --raw"]),
        (["--raw", "status msg=1.5"], ["a host value is a number from 0 to 1, not \"1.5\""]),
        (["--set", "resolution=200000"], ['"200000" is outside 0.0078125 to 192000 Hz']),
        (["--set", "envelope decay=30 Hz"], ['the unit is one of "ms", "s", "sec"']),
        (["--program", "-1"], ["--program -1: the plug-in has programs 0 to 15"]),
        (["--set", "volume=1"], ['no parameter "volume"', "--list names them all"]),
        (["--set", "envelope decy=30"], ['no parameter "envelope decy"; did you mean '
                                         '"envelope decay"?']),
        (["--program", "16"], ["the plug-in has programs 0 to 15"]),
    ]

    def test_refuses_names_and_values_the_plugin_does_not_have(self):
        for arguments, fragments in self.REFUSED:
            with self.subTest(arguments):
                result = self.run_tool(self.example, "-o", "refused.mid", *arguments, plugin=PLUGIN)
                self.assertEqual(result.returncode, 2)
                lines = tool_lines(result.stderr)
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertEqual(result.stderr.splitlines()[-1], lines[0])
                for fragment in fragments:
                    self.assertIn(fragment, lines[0])
                self.assertFalse(os.path.exists(self.path("refused.mid")))
                self.assertNoTemporaryFiles(self.folder.name)


def receiver_states(messages):
    """What a synthesizer holds after the messages of each moment: per channel that holds
    anything its controllers, program, pressure, wheel and the notes it sounds (a key struck
    twice needs two note-offs)."""
    state, states = {}, {}
    for t, message in messages:
        channel = state.setdefault(message[0] & 0x0F, {"notes": {}})
        kind = message[0] & 0xF0
        notes = channel["notes"]
        if kind == 0x90 and message[2] > 0:
            notes[message[1]] = notes.get(message[1], 0) + 1
        elif kind in (0x80, 0x90):
            if notes.get(message[1], 0) > 0:
                notes[message[1]] -= 1
        elif kind == 0xB0 and message[1] == 123:
            notes.clear()
        elif kind == 0xB0:
            channel[("controller", message[1])] = message[2]
        else:
            channel[kind] = message[1:]
        held = {}
        for number, values in state.items():
            sounding = sorted((note, count) for note, count in values["notes"].items() if count)
            rest = sorted((str(k), str(v)) for k, v in values.items() if k != "notes")
            if sounding or rest:
                held[number] = (rest, sounding)
        states[t] = held
    return states


class PresetTests(RenderTestCase):
    """Each preset on a real drum recording: the hydrogen-drumkits pattern, or the bundled
    example between stretches of silence where the kits are not installed."""

    # A message on its hit's sample lies on the nearest tick of the file, which may come first.
    EARLY = 0.001

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="vorbel-render-presets-")
        cls.recording = os.path.join(cls.work.name, "drums.wav")
        if drum_pattern.kit_installed():
            cls.hits = drum_pattern.make_kit_pattern(cls.recording)
        elif os.environ.get("CI") == "true":
            raise AssertionError("hydrogen-drumkits is not installed: " + drum_pattern.KIT)
        else:
            cls.hits = drum_pattern.make_example_pattern(cls.recording, EXAMPLE_RECORDING)
        cls.first_hit = cls.hits[0][0]
        cls.silent_from = cls.hits[-1][0] + 1.0

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def messages(self, preset, *args):
        result = self.run_tool(self.recording, "-o", "out.mid", "--preset", preset, *args,
                               plugin=PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        _, messages, _ = read_back(self.path("out.mid"))
        return [(t, m) for t, m in messages if m[0] & 0xF0 != 0xB0 or m[1] != 123]

    def in_silence(self, messages):
        return [m for t, m in messages if t < self.first_hit - self.EARLY or t >= self.silent_from]

    def per_hit(self, messages):
        """The messages of each hit: from its sample to the next hit's."""
        starts = [start - self.EARLY for start, _ in self.hits] + [float("inf")]
        return [[(t, m) for t, m in messages if starts[i] <= t < starts[i + 1]]
                for i in range(len(self.hits))]

    # The quick presets; those for sustained sounds rise too slowly for single hits to reach the
    # top (their figures are preset_figures' test).
    CONTROLLERS = [("expression", 11)]

    def test_loudness_presets_span_the_controller_from_silence_to_the_loudest_hit(self):
        for preset, controller in self.CONTROLLERS:
            with self.subTest(preset):
                messages = self.messages(preset)
                self.assertEqual({m[:2] for _, m in messages}, {(0xB0, controller)})
                self.assertGreaterEqual(max(m[2] for _, m in messages), 120)
                silence = self.in_silence(messages)
                self.assertGreater(len(silence), 0)
                self.assertLess(max(m[2] for m in silence), 5)
                loud = [max(m[2] for _, m in hit) for hit in self.per_hit(messages) if hit]
                self.assertGreater(len(loud), len(self.hits) // 2)

    def test_pitch_bend_rests_at_the_centre_and_bends_only_up(self):
        messages = self.messages("pitch-bend-up")
        values = [m[1] | m[2] << 7 for _, m in messages]
        self.assertEqual({m[0] for _, m in messages}, {0xE0})
        self.assertGreaterEqual(min(values), 8192)
        self.assertGreater(max(values), 8192)
        self.assertEqual({m[1] | m[2] << 7 for m in self.in_silence(messages)}, {8192})

    def test_the_level_gate_gives_at_most_one_note_on_one_key_for_each_hit(self):
        messages = self.messages("level-gate", "--thin")
        note_ons = [(t, m) for t, m in messages if m[0] & 0xF0 == 0x90 and m[2] > 0]
        self.assertEqual({m[:1] + m[1:2] for _, m in note_ons}, {(0x99, 103)})
        per_hit = [[m for _, m in hit if m[0] & 0xF0 == 0x90] for hit in self.per_hit(note_ons)]
        self.assertLessEqual(max(len(notes) for notes in per_hit), 1)
        # The loud hits sound: most of the pattern's.
        self.assertGreater(sum(len(notes) for notes in per_hit), len(self.hits) // 2)
        self.assertEqual(self.in_silence(note_ons), [])
        # Every note ends before the next one starts.
        sounding = 0
        for _, message in messages:
            sounding += 1 if message[0] & 0xF0 == 0x90 else -1 if message[0] & 0xF0 == 0x80 else 0
            self.assertIn(sounding, (0, 1))

    def ticked(self, preset, *args):
        """(tick, bytes) of every channel message: exact, where summed seconds are not."""
        result = self.run_tool(self.recording, "-o", "out.mid", "--preset", preset, *args,
                               plugin=PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        tick, messages = 0, []
        for message in mido.MidiFile(self.path("out.mid")).tracks[0]:
            tick += message.time
            if not message.is_meta:
                messages.append((tick, tuple(message.bytes())))
        return messages

    def test_thin_leaves_every_receiver_holding_the_same_after_every_moment(self):
        for preset in ["level-gate", "expression", "pitch-bend-up"]:
            with self.subTest(preset):
                whole = self.ticked(preset)
                thin = self.ticked(preset, "--thin")
                self.assertLess(len(thin), len(whole))
                whole_states, thin_states = receiver_states(whole), receiver_states(thin)
                at = sorted(thin_states)
                # The thinned stream's state at each moment, also at those it sends nothing.
                for t, state in whole_states.items():
                    earlier = [moment for moment in at if moment <= t]
                    held = thin_states[earlier[-1]] if earlier else None
                    if state:
                        self.assertEqual(held, state, f"at tick {t}")

    PRESET_FOLDER = os.path.join(os.path.dirname(os.path.dirname(TOOL)), "share", "vorbel",
                                 "presets")

    def test_a_presets_program_file_does_what_the_preset_does(self):
        for preset in ["expression", "expression-smooth", "level-gate", "modulation",
                       "pitch-bend-up"]:
            with self.subTest(preset):
                program = os.path.join(self.PRESET_FOLDER, preset + ".fxp")
                self.assertEqual(self.ticked(program), self.ticked(preset))

    def test_the_bank_holds_every_presets_program_file(self):
        with open(os.path.join(self.PRESET_FOLDER, "vorbel.fxb"), "rb") as bank:
            data = bank.read()
        self.assertEqual(data[:4] + data[8:12], b"CcnKFxBk")
        programs = []
        for preset in ["expression", "expression-smooth", "level-gate", "modulation",
                       "pitch-bend-up"]:
            with open(os.path.join(self.PRESET_FOLDER, preset + ".fxp"), "rb") as program:
                programs.append(program.read())
        # The identifier and the version as the program files have them, five programs, and the
        # programs themselves after the 128 reserved bytes.
        self.assertEqual(data[16:24], programs[0][16:24])
        self.assertEqual(int.from_bytes(data[24:28], "big"), len(programs))
        self.assertEqual(data[28:156], bytes(128))
        self.assertEqual(data[156:], b"".join(programs))

    def test_a_program_file_of_another_plug_in_is_refused(self):
        with open(os.path.join(self.PRESET_FOLDER, "expression.fxp"), "rb") as program:
            data = bytearray(program.read())
        data[16:20] = b"XyZw"
        other = self.path("other.fxp")
        with open(other, "wb") as out:
            out.write(data)
        result = self.run_tool(self.recording, "-o", "out.mid", "--preset", other, plugin=PLUGIN)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(tool_lines(result.stderr),
                         [f"vorbel-render: --preset {other}: a program of the plug-in XyZw, not "
                          "of this one (LBRV)"])
        self.assertFalse(os.path.exists(self.path("out.mid")))

    def test_list_presets_names_every_preset_with_its_title(self):
        result = self.run_tool("--list-presets")
        self.assertEqual(result.returncode, 0, result.stderr)
        for name in ["drum-notes", "expression", "expression-smooth", "level-gate", "modulation",
                     "pitch-bend-up"]:
            self.assertRegex(result.stdout, rf"\n  {name} +\S")

    def test_settings_after_a_preset_change_it_and_the_summary_names_it(self):
        result = self.run_tool(self.recording, "-o", "out.mid", "--preset", "expression",
                               "--set", "cc msg=7", plugin=PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        _, messages, _ = read_back(self.path("out.mid"))
        self.assertEqual({m[:2] for _, m in messages if m[1] != 123}, {(0xB0, 7)})
        self.assertIn("\npreset     expression\n", result.stdout)

    def test_a_preset_file_of_ones_own_with_a_wrong_line_is_refused_by_its_line(self):
        own = self.path("mine.preset")
        with open(own, "w") as preset:
            preset.write("# mine\nstatus msg=note\nvolume=3\n")
        result = self.run_tool(self.recording, "-o", "out.mid", "--preset", own, plugin=PLUGIN)
        self.assertEqual(result.returncode, 2)
        lines = tool_lines(result.stderr)
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn(f"preset {own}, line 3", lines[0])
        self.assertIn('no parameter "volume"', lines[0])
        self.assertFalse(os.path.exists(self.path("out.mid")))


class GridAndThinTests(RenderTestCase):
    """--thin, --tempo and --ppq read back by mido."""

    RATE = 22050
    GATE_STARTS = [100, 4410, 10000, 21000]

    def recording(self):
        path = self.path("gates.wav")
        write_wav(path, self.RATE, [pulses(self.RATE, self.GATE_STARTS, 30, 0.8)])
        return path

    def test_tempo_and_ticks_reach_the_file_and_times_stay_within_half_a_tick(self):
        recording = self.recording()
        for tempo, ppq, ticks, microseconds in [("120", None, 960, 500000),
                                                ("93.5", "96", 96, 641711),
                                                ("20", None, 1920, 3000000)]:
            with self.subTest(tempo=tempo, ppq=ppq):
                args = ["-o", "g.mid", "--dump", "--tempo", tempo] + (["--ppq", ppq] if ppq else [])
                result = self.run_tool(recording, *args, plugin=FAKE_PLUGIN)
                self.assertEqual(result.returncode, 0, result.stderr)
                midi, in_file, _ = read_back(self.path("g.mid"))
                self.assertEqual(midi.ticks_per_beat, ticks)
                self.assertEqual([m.tempo for m in midi.tracks[0] if m.type == "set_tempo"],
                                 [microseconds])
                half_tick = microseconds / 1e6 / ticks / 2
                self.assertSameMessages(in_file, dumped(result.stdout), half_tick + 1e-9)
                self.assertIn(f"grid       {tempo} bpm, {ticks} ticks per quarter note",
                              result.stdout)

    def test_thin_leaves_out_what_changes_nothing_and_keeps_the_rest(self):
        recording = self.recording()
        whole = self.run_tool(recording, "-o", "whole.mid", plugin=FAKE_PLUGIN)
        thin = self.run_tool(recording, "-o", "thin.mid", "--thin", plugin=FAKE_PLUGIN)
        self.assertEqual(whole.returncode, 0, whole.stderr)
        self.assertEqual(thin.returncode, 0, thin.stderr)
        _, all_messages, end = read_back(self.path("whole.mid"))
        _, kept, thin_end = read_back(self.path("thin.mid"))
        # The stand-in sounds notes on channel 1 only: the closing all-notes-off of the other
        # fifteen go, and nothing else repeats.
        self.assertEqual(kept, [(t, m) for t, m in all_messages if m[0] in (0x80, 0x90, 0xB0)])
        self.assertEqual(len(all_messages) - len(kept), 15)
        self.assertEqual(thin_end, end)
        self.assertIn("left out   15 that changed nothing (--thin)", thin.stdout)


class BatchTests(RenderTestCase):
    def test_a_folder_of_files_converts_in_one_command_and_a_bad_one_fails_alone(self):
        for name, starts in [("one", [100]), ("two", [100, 5000])]:
            write_wav(self.path(name + ".wav"), 22050, [pulses(22050, starts, 30, 0.8)])
        with open(self.path("bad.wav"), "w") as bad:
            bad.write("no audio\n")
        inputs = [self.path(n) for n in ["one.wav", "bad.wav", "two.wav"]]
        result = self.run_tool(*inputs, "-d", "midi", "-j", "2", "--thin", plugin=FAKE_PLUGIN)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(tool_lines(result.stderr),
                         [f"vorbel-render: {self.path('bad.wav')}: is not audio that can be "
                          "read (Format not recognised)"])
        self.assertEqual(sorted(os.listdir(self.path("midi"))), ["one.mid", "two.mid"])
        for name, gates in [("one", 1), ("two", 2)]:
            _, messages, _ = read_back(self.path(f"midi/{name}.mid"))
            self.assertEqual(len([m for _, m in messages if m == FAKE_GATE_NOTE_ON]), gates)
            self.assertRegex(result.stdout,
                             rf"{name}.wav -> .*midi/{name}.mid: 1.000 s, \d+ messages")
        self.assertRegex(result.stdout,
                         r"total      3 files: 2 converted, 1 failed; 2.000 s of audio")

    def test_a_batch_converts_every_file_whatever_happens_to_its_report(self):
        inputs = []
        for i in range(6):
            inputs.append(self.path(f"t{i}.wav"))
            write_wav(inputs[-1], 8000, [pulses(800 + 100 * i, [100], 30, 0.8)])
        for reader, status, lines in [
                ("gone", 0, []),
                ("full", 1, ["vorbel-render: standard output: cannot be written (No space left "
                             "on device); the batch went on without its report"])]:
            with self.subTest(reader):
                shutil.rmtree(self.path("out"), ignore_errors=True)
                result = run_with_stdout(reader, [TOOL, "-j", "1", "-d", "out", *inputs,
                                                  "--plugin", FAKE_PLUGIN], self.folder.name)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(tool_lines(result.stderr), lines)
                self.assertEqual(sorted(os.listdir(self.path("out"))),
                                 [f"t{i}.mid" for i in range(6)])

    def test_a_batch_with_settings_reports_every_broken_file_on_the_terminal_every_time(self):
        # Settings come from the table, so no worker touches standard error but to report: with
        # eight workers at once every broken file's line reaches the terminal, run after run.
        # The broken files are the shortest and so come last, after every good one.
        for i in range(10):
            write_wav(self.path(f"good-{i}.wav"), 22050, [pulses(22050, [100, 9000], 30, 0.8)])
        broken = {"text.wav": b"no audio\n", "empty.wav": b"", "header.wav": b"RIFF\x24\x00"}
        for name, content in broken.items():
            with open(self.path(name), "wb") as out:
                out.write(content)
        inputs = sorted(glob.glob(self.path("*.wav")))
        for attempt in range(10):
            with self.subTest(attempt=attempt):
                controller, terminal = pty.openpty()
                run = subprocess.Popen([TOOL, *inputs, "-d", "midi", "-f", "-j", "8",
                                        "--set", "shift=12", "--plugin", PLUGIN],
                                       cwd=self.folder.name, stdout=subprocess.PIPE,
                                       stderr=terminal)
                os.close(terminal)
                shown = b""
                while True:
                    try:
                        chunk = os.read(controller, 4096)
                    except OSError:
                        break
                    if not chunk:
                        break
                    shown += chunk
                os.close(controller)
                run.communicate()
                self.assertEqual(run.returncode, 1)
                lines = tool_lines(shown.decode().replace("\r\n", "\n"))
                self.assertEqual(sorted(line.split(": ")[1] for line in lines),
                                 sorted(self.path(name) for name in broken), lines)
                self.assertEqual(len(os.listdir(self.path("midi"))), 10)

    def test_a_stopped_batch_keeps_the_files_it_finished_and_leaves_none_half_written(self):
        write_wav(self.path("short.wav"), 8000, [[0.0] * 800])
        hours = [write_silent_hour(self.path(f"hour-{i}.wav")) for i in (1, 2)]
        command = [TOOL, self.path("short.wav"), *hours, "-d", "midi", "-j", "3", "--block", "1",
                   "--plugin", FAKE_PLUGIN]
        run = subprocess.Popen(command, cwd=self.folder.name, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)

        def both_under_way():
            names = os.listdir(self.path("midi")) if os.path.isdir(self.path("midi")) else []
            return "short.mid" in names and writes_output_in(run, self.path("midi"))

        while not both_under_way():
            self.assertIsNone(run.poll(), "the batch ended before it could be stopped")
            time.sleep(0.01)
        run.send_signal(signal.SIGINT)
        stdout, stderr = run.communicate()
        self.assertEqual(run.returncode, 130, stderr)
        self.assertEqual(tool_lines(stderr), [
            "vorbel-render: interrupted; the files not finished were not written"])
        self.assertEqual(os.listdir(self.path("midi")), ["short.mid"])
        self.assertIn("3 files: 1 converted, 0 failed, the rest interrupted", stdout)

    def test_without_a_folder_each_file_lands_beside_its_input_the_longest_first(self):
        os.mkdir(self.path("takes"))
        write_wav(self.path("takes/a.wav"), 8000, [[0.0] * 800])
        write_wav(self.path("b.wav"), 8000, [[0.0] * 8000])
        result = self.run_tool("takes/a.wav", "b.wav", "-j", "1", plugin=FAKE_PLUGIN)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([line.split(" -> ")[0] for line in result.stdout.splitlines()[:2]],
                         ["b.wav", "takes/a.wav"])
        for name in ["takes/a.mid", "b.mid"]:
            mido.MidiFile(self.path(name))


if __name__ == "__main__":
    unittest.main()
