/*
 * Builds a preset file in memory around a component state that is already serialized. The sizes of
 * the fixed parts are constants, so the list offset can be written into the header before the
 * state and the list are appended.
 */
#include "vst3/preset_file.h"

#include <cstdio>

namespace vst3_preset {

namespace {

constexpr int32_t kFormatVersion = 1;
constexpr int32_t kClassIdDigits = 32;
// 4 + 4 + 32 + 8 = 48 bytes, which is also where the state begins.
constexpr int64_t kHeaderSize = 4 + 4 + kClassIdDigits + 8;
constexpr int64_t kListSize = 4 + 4 + 4 + 8 + 8;

// The array has five elements because a four-letter literal carries a terminating zero, which is
// not written.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

void putLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace

std::string classIdText(const uint32_t (&classId)[4]) {
    char text[kClassIdDigits + 1];
    // Padding to eight digits keeps the text at exactly 32 characters, as kHeaderSize assumes:
    // 0x1A becomes 0000001A.
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", static_cast<unsigned>(classId[0]),
                  static_cast<unsigned>(classId[1]), static_cast<unsigned>(classId[2]),
                  static_cast<unsigned>(classId[3]));
    return text;
}

std::vector<uint8_t> presetFileBytes(const uint32_t (&classId)[4],
                                     std::span<const uint8_t> componentState) {
    const auto stateSize = static_cast<int64_t>(componentState.size());
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(kHeaderSize + stateSize + kListSize));
    putTag(out, "VST3");
    putLittleEndian(out, kFormatVersion, 4);
    const std::string id = classIdText(classId);
    out.insert(out.end(), id.begin(), id.end());
    // For a state of 100 bytes the list starts at 48 + 100 = 148, and the file ends at 148 + 28 =
    // 176.
    putLittleEndian(out, static_cast<uint64_t>(kHeaderSize + stateSize), 8);
    out.insert(out.end(), componentState.begin(), componentState.end());
    putTag(out, "List");
    putLittleEndian(out, 1, 4);
    putTag(out, "Comp");
    putLittleEndian(out, static_cast<uint64_t>(kHeaderSize), 8);
    putLittleEndian(out, static_cast<uint64_t>(stateSize), 8);
    return out;
}

} // namespace vst3_preset
