/*
 * Turns a bank of programs into bytes and back. The reader pulls its input through a ByteSource
 * and checks each field as it arrives, giving up at the first one that is wrong. It fills a local
 * bank, so a caller gets a complete bank or nothing.
 */
#include "vst3/state_stream.h"

#include <cmath>
#include <cstring>

namespace vst3_state {

namespace {

void put(std::vector<uint8_t>& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(word >> shift));
    }
}

bool takeWord(ByteSource& source, uint32_t& word) {
    uint8_t bytes[4];
    if (!source.take(bytes, 4)) {
        return false;
    }
    word = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool takeValue(ByteSource& source, float& value) {
    uint32_t word = 0;
    if (!takeWord(source, word)) {
        return false;
    }
    std::memcpy(&value, &word, sizeof value);
    // NaN fails both comparisons, so it is refused along with values out of range.
    return value >= 0.0f && value <= 1.0f;
}

bool takeName(ByteSource& source, std::array<char, EffectCore::kProgramNameCapacity>& name) {
    uint8_t length = 0;
    // The length is checked before the bytes are taken, since a longer name would overrun the
    // array. At the limit, the terminating zero lands in the last element.
    if (!source.take(&length, 1) || length > kNameLimit || !source.take(name.data(), length)) {
        return false;
    }
    name[length] = '\0';
    return std::memchr(name.data(), '\0', length) == nullptr;
}

} // namespace

// Takes all the bytes or none: on failure the remaining span is left as it was.
bool SpanSource::take(void* bytes, int32_t size) {
    if (size < 0 || static_cast<size_t>(size) > bytes_.size()) {
        return false;
    }
    std::memcpy(bytes, bytes_.data(), static_cast<size_t>(size));
    bytes_ = bytes_.subspan(static_cast<size_t>(size));
    return true;
}

// The value count must not exceed kMaxParameters, the size of a program's value array. With 10
// values and empty names the result is 16 + 16 x (40 + 1) = 672 bytes.
std::vector<uint8_t> write(const char (&tag)[4], int32_t valueCount, const Bank& bank) {
    std::vector<uint8_t> out(tag, tag + 4);
    put(out, kVersion);
    put(out, static_cast<uint32_t>(valueCount));
    put(out, bank.currentProgram);
    for (const Program& program : bank.programs) {
        for (int32_t i = 0; i < valueCount; ++i) {
            uint32_t word = 0;
            std::memcpy(&word, &program.values[static_cast<size_t>(i)], sizeof word);
            put(out, word);
        }
        // The bound keeps a name without a zero inside its array, and the length within what
        // takeName accepts.
        const size_t length = strnlen(program.name.data(), kNameLimit);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), program.name.data(), program.name.data() + length);
    }
    return out;
}

std::optional<Bank> read(const char (&tag)[4], int32_t valueCount, ByteSource& source) {
    char foundTag[4];
    uint32_t version = 0;
    uint32_t count = 0;
    Bank bank;
    // The tag has no terminating zero, hence memcmp. The tests run in the order of the layout, and
    // each take advances the source, so they can't be rearranged.
    if (!source.take(foundTag, 4) || std::memcmp(foundTag, tag, 4) != 0 ||
        !takeWord(source, version) || version != kVersion || !takeWord(source, count) ||
        count != static_cast<uint32_t>(valueCount) || !takeWord(source, bank.currentProgram) ||
        bank.currentProgram >= static_cast<uint32_t>(EffectCore::kProgramCount)) {
        return std::nullopt;
    }
    for (Program& program : bank.programs) {
        for (int32_t i = 0; i < valueCount; ++i) {
            if (!takeValue(source, program.values[static_cast<size_t>(i)])) {
                return std::nullopt;
            }
        }
        if (!takeName(source, program.name)) {
            return std::nullopt;
        }
    }
    // Values past the value count keep their initial zero, and bytes after the last program are
    // not looked at.
    return bank;
}

} // namespace vst3_state
