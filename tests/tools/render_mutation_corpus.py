#!/usr/bin/env python3
"""vorbel-render on damaged input: sox-made files of every format libsndfile reads from a file,
cut at every boundary of their headers and in their samples, with bits flipped and with headers
that lie. Whatever the damage, the tool exits 0 (and writes the file) or 1 (with one line naming
the input and nothing written), leaves no file behind, hidden or temporary, and refuses every
file that ends before the length its header declares. The complete files also convert from a
pipe and from a FIFO, to the same messages.

  render_mutation_corpus.py build FOLDER      makes the corpus (once per test run)
  render_mutation_corpus.py run FOLDER K N    runs the K-th of N shares of its cases

The paths come from the environment: VORBEL_RENDER and VORBEL_FAKE_PLUGIN.
"""

import json
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import threading

TOOL = os.environ.get("VORBEL_RENDER", "")
FAKE_PLUGIN = os.environ.get("VORBEL_FAKE_PLUGIN", "")

# (name, sox options for the output, rate, channels). Short noise, so that the header is a good
# part of each file.
FORMATS = [
    ("pcm16.wav", ["-b", "16"], 8000, 2),
    ("pcm24.wav", ["-b", "24"], 8000, 2),
    ("pcm8.wav", ["-b", "8"], 8000, 1),
    ("float.wav", ["-e", "floating-point", "-b", "32"], 8000, 2),
    ("ulaw.wav", ["-e", "u-law"], 8000, 1),
    ("alaw.wav", ["-e", "a-law"], 8000, 2),
    ("ima.wav", ["-e", "ima-adpcm"], 8000, 1),
    ("msadpcm.wav", ["-e", "ms-adpcm"], 8000, 2),
    ("gsm.wav", ["-e", "gsm-full-rate"], 8000, 1),
    ("pcm16.aiff", ["-b", "16"], 8000, 2),
    ("ulaw.aifc", ["-e", "u-law"], 8000, 1),
    ("float.aifc", ["-e", "floating-point", "-b", "32"], 8000, 1),
    ("pcm16.au", ["-b", "16"], 8000, 2),
    ("alaw.au", ["-e", "a-law"], 8000, 1),
    ("pcm16.flac", ["-b", "16"], 8000, 2),
    ("pcm24.flac", ["-b", "24"], 8000, 1),
    ("vorbis.ogg", [], 8000, 2),
    ("pcm16.caf", ["-b", "16"], 8000, 2),
    ("pcm16.w64", ["-b", "16"], 8000, 2),
    ("pcm16.voc", ["-b", "16"], 8000, 1),
    ("pcm16.sf", ["-b", "16"], 8000, 2),
    ("pcm16.sph", ["-b", "16"], 8000, 2),
    ("pcm16.paf", ["-b", "16"], 8000, 2),
    ("pcm16.mat4", ["-b", "16"], 8000, 2),
    ("pcm16.mat5", ["-b", "16"], 8000, 2),
    ("pcm16.avr", ["-b", "16"], 8000, 2),
    ("alaw.wve", [], 8000, 1),
    ("pcm16.htk", ["-b", "16"], 8000, 1),
]
SECONDS = 0.3

# Headers that declare no length (IRCAM, PAF, Ogg's pages), and VOC's, whose block lengths sox
# and libsndfile do not agree on: a cut file of these converts what is there.
TELLS_NO_LENGTH = {".sf", ".paf", ".ogg", ".voc"}
FLIPS_PER_FILE = 16
LIES = [0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0x10000]


def chunk_boundaries(data, start, big_endian, size_bytes=4, header=8, align=2, counted=False):
    """Where each chunk of a chunked format begins, its id ends and its size ends."""
    offsets = []
    at = start
    while at + header <= len(data) and len(offsets) < 64:
        offsets += [at, at + 4, at + header]
        if size_bytes == 8:
            size = struct.unpack(">Q" if big_endian else "<Q", data[at + header - 8:at + header])[0]
        else:
            size = struct.unpack(">I" if big_endian else "<I", data[at + 4:at + 8])[0]
        if counted:
            size -= header
        if size >= len(data):
            break
        at += header + size + (size % align if align == 2 else (-size) % align)
    return offsets


def header_boundaries(name, data):
    """The offsets at which the header's parts begin and end."""
    suffix = os.path.splitext(name)[1]
    if data[:4] in (b"RIFF", b"RIFX"):
        found = chunk_boundaries(data, 12, data[:4] == b"RIFX")
    elif data[:4] == b"FORM":
        found = chunk_boundaries(data, 12, True)
    elif data[:4] == b"caff":
        found = chunk_boundaries(data, 8, True, size_bytes=8, header=12, align=1)
    elif data[:4] == b"riff":
        found = chunk_boundaries(data, 40, False, size_bytes=8, header=24, align=8, counted=True)
    else:
        # Fixed headers: every field of the first words, and where a text header may end.
        found = list(range(2, 64, 2)) + [128, 512, 1024]
    if suffix in (".flac", ".ogg"):
        found += list(range(4, 96, 4))
    return sorted({offset for offset in found + [1, 4, 8, 12] if 0 < offset < len(data)})


def sample_cuts(data):
    return sorted({len(data) * share // 8 for share in range(2, 8)} | {len(data) - 1})


def lying_headers(name, data):
    """(what, bytes): each size field set to a lie, or each early word where there are none."""
    lies = []
    if data[:4] in (b"RIFF", b"FORM", b"caff", b"riff"):
        big = data[:4] in (b"FORM", b"caff")
        fields = [offset - 4 for offset in header_boundaries(name, data) if offset >= 8]
        if data[:4] in (b"caff", b"riff"):
            fields = [offset - 8 for offset in header_boundaries(name, data) if offset >= 12]
    else:
        fields = list(range(4, 48, 4))
        big = True
    for field in sorted(set(fields)):
        for lie in LIES:
            if field + 4 <= len(data):
                word = struct.pack(">I" if big else "<I", lie)
                lies.append((f"word at {field} = {lie:#x}", data[:field] + word + data[field + 4:]))
    # Channels, rate and block alignment of a WAV's format chunk.
    if data[:4] == b"RIFF" and data[12:16] == b"fmt ":
        for field, width, lie in [(22, 2, 0), (22, 2, 300), (24, 4, 0), (32, 2, 0), (34, 2, 0),
                                  (20, 2, 0x7777)]:
            value = lie.to_bytes(width, "little")
            lies.append((f"format field at {field} = {lie}",
                         data[:field] + value + data[field + width:]))
    return lies


def build(folder):
    os.makedirs(folder, exist_ok=True)
    cases = []
    shuffle = random.Random(23)
    for name, options, rate, channels in FORMATS:
        path = os.path.join(folder, name)
        subprocess.run(["sox", "-R", "-n", "-r", str(rate), "-c", str(channels), *options, path,
                        "synth", str(SECONDS), "noise", "vol", "0.5"], check=True,
                       capture_output=True)
        with open(path, "rb") as file:
            data = file.read()
        stem, suffix = os.path.splitext(name)
        made = [("complete", data, "converts")]
        made += [(f"cut at {at} (header)", data[:at], "any") for at in header_boundaries(name, data)]
        refused = "any" if suffix in TELLS_NO_LENGTH else "refused"
        made += [(f"cut at {at} (samples)", data[:at], refused) for at in sample_cuts(data)]
        for flip in range(FLIPS_PER_FILE):
            # Half of the flips in the header, where they change most.
            at = shuffle.randrange(min(len(data), 128) if flip % 2 == 0 else len(data))
            flipped = bytearray(data)
            flipped[at] ^= 1 << shuffle.randrange(8)
            made.append((f"bit flipped at {at}", bytes(flipped), "any"))
        made += [(what, lied, "any") for what, lied in lying_headers(name, data)]
        for index, (what, content, expected) in enumerate(made):
            case_name = f"{stem}-{index:03d}{suffix}"
            with open(os.path.join(folder, case_name), "wb") as file:
                file.write(content)
            cases.append({"file": case_name, "format": name, "what": what, "expect": expected})
    with open(os.path.join(folder, "cases.json"), "w") as listing:
        json.dump(cases, listing)
    print(f"{len(cases)} cases from {len(FORMATS)} formats")


DUMP_LINE = re.compile(r"^\s*\d+\.\d{6}  (?:[0-9A-F]{2} ?){2,3}\s")


def dumped_messages(stdout):
    return [line for line in stdout.splitlines() if DUMP_LINE.match(line)]


def feed_fifo(fifo, content):
    with open(fifo, "wb") as writer:
        writer.write(content)


def check_case(folder, case):
    """A list of what went wrong with one case; empty when nothing did."""
    problems = []
    with open(os.path.join(folder, case["file"]), "rb") as file:
        content = file.read()
    with tempfile.TemporaryDirectory(prefix="vorbel-corpus-") as work:
        spool = os.path.join(work, "tmp")
        os.mkdir(spool)
        input_path = os.path.join(work, case["file"])
        with open(input_path, "wb") as copy:
            copy.write(content)
        environment = dict(os.environ, TMPDIR=spool)
        command = [TOOL, input_path, "-o", os.path.join(work, "out.mid"), "--dump",
                   "--plugin", FAKE_PLUGIN]
        result = subprocess.run(command, capture_output=True, text=True, env=environment,
                                timeout=120)
        lines = result.stderr.splitlines()
        left = sorted(os.listdir(work))
        if result.returncode == 0:
            if lines:
                problems.append(f"exit 0 with {lines!r}")
            if left != sorted([case["file"], "out.mid", "tmp"]):
                problems.append(f"exit 0 left {left}")
            if case["expect"] == "refused":
                problems.append("converted although it ends before its header's length")
        elif result.returncode == 1:
            if len(lines) != 1 or not lines[0].startswith(f"vorbel-render: {input_path}: "):
                problems.append(f"exit 1 with {lines!r}")
            if left != sorted([case["file"], "tmp"]):
                problems.append(f"exit 1 left {left}")
        else:
            problems.append(f"exit {result.returncode}: {result.stderr[-300:]!r}")
        if os.listdir(spool):
            problems.append(f"left {os.listdir(spool)} among the temporary files")
        if case["expect"] == "converts" and result.returncode == 0:
            problems += check_streams(work, content, environment, dumped_messages(result.stdout))
    return problems


def check_streams(work, content, environment, from_file):
    """The complete file from a pipe and from a FIFO gives the messages the file gave."""
    problems = []
    fifo = os.path.join(work, "fifo")
    os.mkfifo(fifo)
    for way in ["pipe", "fifo"]:
        output = os.path.join(work, f"{way}.mid")
        source = "-" if way == "pipe" else fifo
        command = [TOOL, source, "-o", output, "--dump", "--plugin", FAKE_PLUGIN]
        writer = None
        if way == "fifo":
            writer = threading.Thread(target=feed_fifo, args=(fifo, content))
            writer.start()
        result = subprocess.run(command, input=content if way == "pipe" else None,
                                capture_output=True, env=environment, timeout=120)
        if writer:
            writer.join()
        if result.returncode != 0:
            problems.append(f"from a {way}: exit {result.returncode}: {result.stderr[-300:]!r}")
        elif dumped_messages(result.stdout.decode()) != from_file:
            problems.append(f"from a {way}: other messages than from the file")
        if os.path.exists(output):
            os.unlink(output)
    os.unlink(fifo)
    return problems


def run(folder, share, shares):
    with open(os.path.join(folder, "cases.json")) as listing:
        cases = json.load(listing)
    mine = cases[share::shares]
    failures = []
    for case in mine:
        problems = check_case(folder, case)
        if problems:
            failures.append(f"{case['file']} ({case['format']}, {case['what']}): " +
                            "; ".join(problems))
    print(f"share {share} of {shares}: {len(mine)} of {len(cases)} cases, "
          f"{len(failures)} failed")
    for failure in failures:
        print(failure)
    return 1 if failures or not mine else 0


def main():
    if not TOOL or not FAKE_PLUGIN:
        print("VORBEL_RENDER and VORBEL_FAKE_PLUGIN must name the built tool and plug-in")
        return 1
    if sys.argv[1:2] == ["build"] and len(sys.argv) == 3:
        build(sys.argv[2])
        return 0
    if sys.argv[1:2] == ["run"] and len(sys.argv) == 5:
        return run(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
