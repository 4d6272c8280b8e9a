// The few lines printed at the end of a run: what was read, how the plug-in was set, and what
// it sent, by kind of message (control changes by controller) with the range of the values.
#pragma once

#include "render/message_sink.h"
#include "render/smf_writer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vorbel::render {

struct RunFacts {
    std::string input;
    int sampleRate = 0;
    std::string channelHeard;
    uint64_t frames = 0;
    int blockSize = 0;
    std::string plugin;
    std::string program;
    // --preset as given; its settings are among the settings.
    std::string preset;
    std::vector<std::string> settings;
    KindCounts messagesBeforeAudio{};
    std::vector<std::string> written;
    // The MIDI file's grid, when one was written.
    std::optional<MidiGrid> grid;
    bool thinned = false;
    uint64_t dropped = 0;
};

class RenderSummary final : public MessageSink {
public:
    void add(const TimedMessage& message) noexcept override;
    void print(std::FILE* out, const RunFacts& facts) const;
    uint64_t messagesInFile() const { return messagesInFile_; }

private:
    struct KindTally {
        uint64_t count = 0;
        int lowest = 0;
        int highest = 0;
        int lowestChannel = 0;
        int highestChannel = 0;
    };

    void printTally(std::FILE* out, const std::string& what, const KindTally& tally,
                    const char* valueName) const;

    std::array<KindTally, kMessageKindCount> tallies_{};
    // Control changes by controller number: each controller is a value of its own.
    std::array<KindTally, 128> controllers_{};
    uint64_t messagesInFile_ = 0;
    uint64_t firstFrame_ = 0;
    uint64_t lastFrame_ = 0;
};

// "a, b, c".
std::string joinedTexts(const std::vector<std::string>& texts);

// "8.000 s", or "3600.000 s (1:00:00)" from a minute on.
std::string durationText(double seconds);

} // namespace vorbel::render
