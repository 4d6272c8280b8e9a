#include "render/render_summary.h"

#include <algorithm>
#include <cmath>

namespace vorbel::render {

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string rangeText(const char* what, int lowest, int highest) {
    if (lowest == highest) {
        return std::string(what) + " " + std::to_string(lowest);
    }
    return std::string(what) + "s " + std::to_string(lowest) + " to " + std::to_string(highest);
}

// What the values of a kind are called in the summary; all notes off has none worth showing.
const char* const kValueNames[kMessageKindCount] = {
    "note", "note", "value", "value", nullptr, "program", "pressure", "value", nullptr,
};

} // namespace

std::string joinedTexts(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) {
        joined += (joined.empty() ? "" : ", ") + text;
    }
    return joined;
}

std::string durationText(double seconds) {
    std::string text = format("%.3f s", seconds);
    if (seconds >= 60) {
        const auto whole = static_cast<long>(std::floor(seconds));
        char clock[32];
        std::snprintf(clock, sizeof clock, " (%ld:%02ld:%02ld)", whole / 3600, whole / 60 % 60,
                      whole % 60);
        text += clock;
    }
    return text;
}

void RenderSummary::add(const TimedMessage& message) noexcept {
    const MessageKind kind = kindOf(message.bytes);
    KindTally& tally = tallies_[static_cast<size_t>(kind)];
    const int value = messageValue(message.bytes);
    const int channel = (message.bytes[0] & 0x0F) + 1;
    if (tally.count == 0) {
        tally.lowest = tally.highest = value;
        tally.lowestChannel = tally.highestChannel = channel;
    }
    ++tally.count;
    tally.lowest = std::min(tally.lowest, value);
    tally.highest = std::max(tally.highest, value);
    tally.lowestChannel = std::min(tally.lowestChannel, channel);
    tally.highestChannel = std::max(tally.highestChannel, channel);
    if (kind == MessageKind::invalid) {
        return;
    }
    if (messagesInFile_ == 0) {
        firstFrame_ = message.frame;
    }
    ++messagesInFile_;
    lastFrame_ = message.frame;
}

void RenderSummary::print(std::FILE* out, const RunFacts& facts) const {
    const double rate = facts.sampleRate;
    std::fprintf(out, "input      %s: %s at %d Hz, %s\n", facts.input.c_str(),
                 durationText(static_cast<double>(facts.frames) / rate).c_str(), facts.sampleRate,
                 facts.channelHeard.c_str());
    std::fprintf(out, "plug-in    %s, program %s\n", facts.plugin.c_str(), facts.program.c_str());
    if (!facts.settings.empty()) {
        std::fprintf(out, "settings   %s\n", joinedTexts(facts.settings).c_str());
    }
    std::fprintf(out,
                 "timing     blocks of %d samples (%s): a message is placed at its block's start "
                 "plus the offset the plug-in gives it\n",
                 facts.blockSize, format("%.2f ms", 1000.0 * facts.blockSize / rate).c_str());
    if (facts.grid) {
        const double tick = 1000.0 * facts.grid->tickSeconds();
        std::fprintf(out,
                     "grid       %s bpm, %d ticks per quarter note: a tick is %s, so every "
                     "message lies within %s of its sample\n",
                     format("%g", facts.grid->beatsPerMinute()).c_str(),
                     facts.grid->ticksPerQuarter, format("%.3f ms", tick).c_str(),
                     format("%.3f ms", tick / 2).c_str());
    }

    if (messagesInFile_ == 0) {
        std::fprintf(out, "messages   none\n");
    } else {
        std::fprintf(out, "messages   %llu, from %s to %s\n",
                     static_cast<unsigned long long>(messagesInFile_),
                     format("%.3f s", static_cast<double>(firstFrame_) / rate).c_str(),
                     format("%.3f s", static_cast<double>(lastFrame_) / rate).c_str());
    }
    for (size_t i = 0; i + 1 < tallies_.size(); ++i) {
        const KindTally& tally = tallies_[i];
        if (tally.count == 0) {
            continue;
        }
        std::vector<std::string> details;
        if (kValueNames[i] != nullptr) {
            details.push_back(rangeText(kValueNames[i], tally.lowest, tally.highest));
        }
        details.push_back(rangeText("channel", tally.lowestChannel, tally.highestChannel));
        std::fprintf(out, "  %-20s %10llu  %s\n", kindName(static_cast<MessageKind>(i)),
                     static_cast<unsigned long long>(tally.count), joinedTexts(details).c_str());
    }
    if (facts.messagesBeforeAudio > 0) {
        std::fprintf(
            out, "left out   %llu sent while the plug-in was opened and set, before the audio\n",
            static_cast<unsigned long long>(facts.messagesBeforeAudio));
    }
    if (facts.thinned) {
        std::fprintf(out, "left out   %llu that changed nothing (--thin)\n",
                     static_cast<unsigned long long>(facts.dropped));
    }
    const KindTally& invalid = tallies_.back();
    if (invalid.count > 0) {
        std::fprintf(out, "left out   %llu not valid MIDI (see --dump)\n",
                     static_cast<unsigned long long>(invalid.count));
    }
    if (!facts.written.empty()) {
        std::fprintf(out, "wrote      %s\n", joinedTexts(facts.written).c_str());
    }
}

} // namespace vorbel::render
