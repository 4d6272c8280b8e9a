// The floor of vorbel-render: the plug-in's own processing of a file's samples, already decoded
// into memory as the tool used to decode them (every channel to float), in the tool's blocks,
// its messages written into a MIDI file as the tool writes them by default. Prints the seconds
// the processing took; bench/render_floor_benchmark.sh sets the tool's time against it and its
// file against the tool's.
//
// Usage: plugin_floor PLUGIN AUDIO MIDI-OUT
#include "render/options.h"
#include "render/plugin_session.h"
#include "render/smf_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sndfile.h>
#include <span>
#include <vector>

constexpr sf_count_t kPiece = 4096;

int main(int argc, char** argv) {
    using namespace vorbel::render;
    if (argc != 4) {
        std::fprintf(stderr, "usage: plugin_floor PLUGIN AUDIO MIDI-OUT\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE* audio = sf_open(argv[2], SFM_READ, &info);
    if (audio == nullptr) {
        std::fprintf(stderr, "plugin_floor: %s: %s\n", argv[2], sf_strerror(nullptr));
        return 1;
    }
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<float> heard(static_cast<size_t>(info.frames));
    std::vector<float> interleaved(static_cast<size_t>(kPiece) * channels);
    size_t done = 0;
    while (const sf_count_t got = sf_readf_float(audio, interleaved.data(), kPiece)) {
        // The tool's default: the first channel.
        for (size_t frame = 0; frame < static_cast<size_t>(got); ++frame) {
            heard[done + frame] = interleaved[frame * channels];
        }
        done += static_cast<size_t>(got);
    }
    sf_close(audio);
    heard.resize(done);

    RenderOptions defaults;
    PluginSession session(argv[1]);
    session.setSampleRate(info.samplerate);
    session.setBlockSize(defaults.blockSize);
    std::FILE* midi = std::fopen(argv[3], "w+b");
    if (midi == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    SmfWriter writer(midi, info.samplerate, std::filesystem::path(argv[2]).filename().string(),
                     midiGridFor(defaults.tempo, defaults.ticksPerQuarter));
    session.start(writer);
    const auto block = static_cast<size_t>(defaults.blockSize);
    const auto started = std::chrono::steady_clock::now();
    for (size_t start = 0; start < heard.size(); start += block) {
        session.process(
            std::span<float>(heard).subspan(start, std::min(block, heard.size() - start)));
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    session.close();
    writer.finish(session.framesProcessed());
    std::fclose(midi);
    std::printf("%.3f\n", took.count());
    return 0;
}
