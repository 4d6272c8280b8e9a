/*
 * Writes VST 2.x program and bank files and reads single programs back. Every number is stored
 * with its highest byte first, whatever the machine, through appendInt and intAt, and floats
 * travel as their bit patterns. A bank is its own header followed by complete program files, so
 * programFileBytes serves both writers. The reader checks lengths before it touches the bytes
 * behind them and reports a refusal as text in its result.
 */
#include "vst/program_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vst {

namespace {

// Puts the first letter in the highest byte, so that appendInt writes the letters in reading
// order. The array of 5 is four letters and the closing zero; a text of another length does not
// compile.
constexpr int32_t fourLetters(const char (&text)[5]) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}

constexpr int32_t kChunkMagic = fourLetters("CcnK");
constexpr int32_t kProgramMagic = fourLetters("FxCk");
constexpr int32_t kChunkProgramMagic = fourLetters("FxCh");
constexpr int32_t kBankMagic = fourLetters("FxBk");
constexpr int32_t kFormatVersion = 1;

// The header fields up to the program's values, and the bank's up to its first program.
constexpr size_t kProgramNameField = 28;
// 7 * 4 + 28 = 56 bytes, the offset of the first value.
constexpr size_t kProgramHeaderSize = 7 * sizeof(int32_t) + kProgramNameField;
constexpr size_t kBankReservedField = 128;
// 7 * 4 + 128 = 156 bytes.
constexpr size_t kBankHeaderSize = 7 * sizeof(int32_t) + kBankReservedField;
// The chunk size counts what follows the magic and the size field.
constexpr size_t kChunkSizeExcluded = 2 * sizeof(int32_t);

void appendInt(std::string& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(bits >> shift & 0xFF));
    }
}

// Keeps the exact bits: 1.0f is written as 3F 80 00 00.
void appendFloat(std::string& out, float value) {
    appendInt(out, std::bit_cast<int32_t>(value));
}

// Does not check the range: the caller makes sure that four bytes exist from the offset on.
int32_t intAt(std::string_view bytes, size_t offset) {
    uint32_t bits = 0;
    for (size_t i = 0; i < sizeof(int32_t); ++i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended where char is signed and
        // overwrite the bytes read before it.
        bits = bits << 8 | static_cast<unsigned char>(bytes[offset + i]);
    }
    return static_cast<int32_t>(bits);
}

} // namespace

std::string programFileBytes(const ProgramFile& program) {
    std::string out;
    const size_t size = kProgramHeaderSize + program.values.size() * sizeof(float);
    appendInt(out, kChunkMagic);
    // With 14 values the file has 56 + 14 * 4 = 112 bytes, and this field holds 104.
    appendInt(out, static_cast<int32_t>(size - kChunkSizeExcluded));
    appendInt(out, kProgramMagic);
    appendInt(out, kFormatVersion);
    appendInt(out, program.effectId);
    appendInt(out, program.effectVersion);
    appendInt(out, static_cast<int32_t>(program.values.size()));
    std::string name = program.name.substr(0, kProgramFileNameLimit);
    // Pads with zeros to the fixed width, so that the values start at byte 56 however short the
    // name is.
    name.resize(kProgramNameField, '\0');
    out += name;
    for (const float value : program.values) {
        appendFloat(out, value);
    }
    return out;
}

std::string bankFileBytes(int32_t effectId, int32_t effectVersion,
                          std::span<const ProgramFile> programs) {
    // Built first, because the header in front of it holds its size.
    std::string body;
    for (const ProgramFile& program : programs) {
        body += programFileBytes(program);
    }
    std::string out;
    appendInt(out, kChunkMagic);
    appendInt(out, static_cast<int32_t>(kBankHeaderSize + body.size() - kChunkSizeExcluded));
    appendInt(out, kBankMagic);
    appendInt(out, kFormatVersion);
    appendInt(out, effectId);
    appendInt(out, effectVersion);
    appendInt(out, static_cast<int32_t>(programs.size()));
    out.append(kBankReservedField, '\0');
    return out + body;
}

// Each error begins with a verb, so that a caller can put the file's name before it. On an error
// the program is left as it was constructed.
ReadProgramFile readProgramFile(std::string_view bytes) {
    ReadProgramFile read;
    // The length is tested first, so that none of the header reads below can run past the end.
    if (bytes.size() < kProgramHeaderSize || intAt(bytes, 0) != kChunkMagic) {
        read.error = "is no VST 2.x program file (it does not start with a CcnK header)";
        return read;
    }
    const int32_t magic = intAt(bytes, 8);
    if (magic == kChunkProgramMagic) {
        read.error = "holds its program as an opaque chunk (FxCh), not as parameter values";
        return read;
    }
    if (magic == kBankMagic) {
        read.error = "is a bank (FxBk), not a single program";
        return read;
    }
    if (magic != kProgramMagic) {
        read.error = "is no VST 2.x program file (no FxCk after its CcnK header)";
        return read;
    }
    const int32_t count = intAt(bytes, 24);
    // A negative count must go before the cast makes it huge. Dividing the bytes present, instead
    // of multiplying the count, cannot overflow: 112 bytes hold (112 - 56) / 4 = 14 values, so a
    // count of 15 is refused. Bytes beyond the declared values are ignored.
    if (count < 0 ||
        (bytes.size() - kProgramHeaderSize) / sizeof(float) < static_cast<size_t>(count)) {
        read.error = "is cut short: it declares " + std::to_string(count) +
                     " parameter values and holds fewer";
        return read;
    }
    read.program.effectId = intAt(bytes, 16);
    read.program.effectVersion = intAt(bytes, 20);
    const std::string_view name = bytes.substr(7 * sizeof(int32_t), kProgramNameField);
    // A name that fills all 28 bytes has no closing zero; find then returns npos, and min takes
    // the whole field.
    read.program.name = std::string(name.substr(0, std::min(name.find('\0'), name.size())));
    for (int32_t i = 0; i < count; ++i) {
        read.program.values.push_back(
            std::bit_cast<float>(intAt(bytes, kProgramHeaderSize + i * sizeof(float))));
    }
    return read;
}

// Highest byte first, as in the file, with '?' for a byte outside printable ASCII. An identifier
// built with its first letter in the lowest byte comes out reversed: kTriggerUniqueId reads
// "TBRV".
std::string effectIdText(int32_t effectId) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto letter = static_cast<char>(static_cast<uint32_t>(effectId) >> shift & 0xFF);
        text.push_back(letter >= ' ' && letter <= '~' ? letter : '?');
    }
    return text;
}

} // namespace vst
