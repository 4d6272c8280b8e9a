/*
 * Tallies the messages of a run as they stream past and prints the closing report from those
 * tallies and the RunFacts that the caller fills in. add sorts each message by kind, and control
 * changes a second time by controller, keeping just a count and the ranges of values and channels,
 * so memory does not grow with the run. print reads the tallies without changing them, so it
 * belongs after the last add. An invalid message is tallied but stays out of the count and the
 * time span of the messages in the file.
 */
#include "render/render_summary.h"

#include "render/options.h"

#include <algorithm>
#include <cmath>

namespace vorbel::render {

namespace {

// pattern must take exactly one double. snprintf cuts a text longer than 63 characters to fit the
// buffer.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Gives "channel 3" when both ends are equal and "channels 1 to 4" otherwise. The plural is made
// by adding an s, so what must be a word that allows it.
std::string rangeText(const char* what, int lowest, int highest) {
    if (lowest == highest) {
        return std::string(what) + " " + std::to_string(lowest);
    }
    return std::string(what) + "s " + std::to_string(lowest) + " to " + std::to_string(highest);
}

// "792 values 0 to 58", "1 value 64", "5 values, all 64".
std::string countedRangeText(uint64_t count, const char* what, int lowest, int highest) {
    const std::string counted = std::to_string(count) + " " + what + (count == 1 ? "" : "s");
    if (lowest != highest) {
        return counted + " " + std::to_string(lowest) + " to " + std::to_string(highest);
    }
    // With equal ends the count picks the wording: a single value follows a blank, several follow
    // ", all ".
    return counted + (count == 1 ? " " : ", all ") + std::to_string(lowest);
}

uint64_t total(const KindCounts& counts) {
    uint64_t sum = 0;
    for (uint64_t count : counts) {
        sum += count;
    }
    return sum;
}

// "16 all notes off, 1 control change".
std::string kindsText(const KindCounts& counts) {
    std::vector<std::string> parts;
    // The index is cast back to MessageKind, so KindCounts must be laid out in the order of that
    // enum. Kinds with a count of zero are left out.
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0) {
            parts.push_back(std::to_string(counts[i]) + " " +
                            kindName(static_cast<MessageKind>(i)));
        }
    }
    return joinedTexts(parts);
}

// The type of tally is left to auto because KindTally is private to RenderSummary and cannot be
// named out here.
void addTo(auto& tally, int value, int channel) {
    // The first value seeds both ends of each range. Without this the zeros a tally starts with
    // would count as seen: a lone value 64 would read as 0 to 64, and channel 5 as 0 to 5.
    if (tally.count == 0) {
        tally.lowest = tally.highest = value;
        tally.lowestChannel = tally.highestChannel = channel;
    }
    ++tally.count;
    tally.lowest = std::min(tally.lowest, value);
    tally.highest = std::max(tally.highest, value);
    tally.lowestChannel = std::min(tally.lowestChannel, channel);
    tally.highestChannel = std::max(tally.highestChannel, channel);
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
        // The clock drops the fraction: 3725.5 gives 3725 whole seconds, then 3725 / 3600 = 1,
        // 3725 / 60 % 60 = 2 and 3725 % 60 = 5, shown as "3725.500 s (1:02:05)".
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
    const int value = messageValue(message.bytes);
    // The low four bits of a status byte count channels from 0 while the summary counts from 1, so
    // 0x93 gives channel 4.
    const int channel = (message.bytes[0] & 0x0F) + 1;
    addTo(tallies_[static_cast<size_t>(kind)], value, channel);
    // A control change goes into both arrays, but print shows it by controller. Its first data
    // byte is the index and must stay below 128, the size of controllers_.
    if (kind == MessageKind::controlChange) {
        addTo(controllers_[message.bytes[1]], value, channel);
    }
    // The return comes after the tally above, so that print can still say how many messages were
    // left out.
    if (kind == MessageKind::invalid) {
        return;
    }
    // A count still at zero marks the first message. Frames are stored as they come, without a
    // comparison, so messages must be added in order of their frames for the printed span to be
    // right.
    if (messagesInFile_ == 0) {
        firstFrame_ = message.frame;
    }
    ++messagesInFile_;
    lastFrame_ = message.frame;
}

void RenderSummary::print(std::FILE* out, const RunFacts& facts) const {
    // As a double, the rate keeps the fractions in the divisions below: 512 samples at 48000 Hz
    // come out as 10.67 ms.
    const double rate = facts.sampleRate;
    std::fprintf(out, "input      %s: %s at %d Hz, %s\n", facts.input.c_str(),
                 durationText(static_cast<double>(facts.frames) / rate).c_str(), facts.sampleRate,
                 facts.channelHeard.c_str());
    std::fprintf(out, "plug-in    %s, program %s\n", facts.plugin.c_str(), facts.program.c_str());
    if (!facts.preset.empty()) {
        std::fprintf(out, "preset     %s\n", facts.preset.c_str());
    }
    if (!facts.settings.empty()) {
        std::fprintf(out, "settings   %s\n", joinedTexts(facts.settings).c_str());
    }
    std::fprintf(out, "timing     blocks of %d samples (%s): %s\n", facts.blockSize,
                 format("%.2f ms", 1000.0 * facts.blockSize / rate).c_str(), kMessageTiming);
    if (facts.grid) {
        // At 120 bpm and 960 ticks per quarter note a tick is 500 ms / 960 = 0.521 ms. Rounding to
        // the nearest tick moves a message by half of that at most, 0.260 ms.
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
    // The loop stops before the last tally, which is read further down through tallies_.back() as
    // the invalid messages. MessageKind::invalid must therefore stay the last kind.
    for (size_t i = 0; i + 1 < tallies_.size(); ++i) {
        const auto kind = static_cast<MessageKind>(i);
        if (kind != MessageKind::controlChange) {
            printTally(out, kindName(kind), tallies_[i], kValueNames[i]);
            continue;
        }
        // Every controller is tried, and printTally stays silent for those with a count of zero,
        // so just the ones that were used get a line.
        for (size_t controller = 0; controller < controllers_.size(); ++controller) {
            printTally(out,
                       std::string(kindName(kind)) + " " +
                           controllerText(static_cast<int>(controller)),
                       controllers_[controller], kValueNames[i]);
        }
    }
    if (const uint64_t beforeAudio = total(facts.messagesBeforeAudio); beforeAudio > 0) {
        std::fprintf(out,
                     "left out   %llu message%s the plug-in sent while it was opened and set up, "
                     "before any audio (%s): they answer the set-up, not the input\n",
                     static_cast<unsigned long long>(beforeAudio), beforeAudio == 1 ? "" : "s",
                     kindsText(facts.messagesBeforeAudio).c_str());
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

void RenderSummary::printTally(std::FILE* out, const std::string& what, const KindTally& tally,
                               const char* valueName) const {
    if (tally.count == 0) {
        return;
    }
    // A null valueName marks a kind whose values say nothing; its messages are counted without a
    // range, as in "16 messages".
    const std::string counted =
        valueName != nullptr
            ? countedRangeText(tally.count, valueName, tally.lowest, tally.highest)
            : std::to_string(tally.count) + (tally.count == 1 ? " message" : " messages");
    std::fprintf(out, "  %s, %s, %s\n", what.c_str(), counted.c_str(),
                 rangeText("channel", tally.lowestChannel, tally.highestChannel).c_str());
}

} // namespace vorbel::render
