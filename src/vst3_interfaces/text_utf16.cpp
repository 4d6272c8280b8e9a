/*
 * Converts between the UTF-16 buffers of VST 3 and UTF-8 strings, one code point at a time. narrow
 * joins surrogate pairs before it writes one to four bytes; widen collects those bytes again and
 * splits code points from 0x10000 up into pairs. Both bound their work by the size of a String128.
 */
#include "vst3_interfaces/text_utf16.h"

namespace vst3_text {

std::string narrow(const Steinberg::Vst::TChar* text) {
    std::string out;
    for (size_t i = 0; i < 128 && text[i] != 0; ++i) {
        uint32_t code = static_cast<uint16_t>(text[i]);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < 128) {
            const auto low = static_cast<uint16_t>(text[i + 1]);
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00u);
            ++i;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

void widen(std::string_view text, Steinberg::Vst::String128 out) {
    size_t written = 0;
    for (size_t i = 0; i < text.size() && written < 127;) {
        const auto byte = static_cast<uint8_t>(text[i]);
        const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits, 0x1F, 0x0F or 0x07 for two, three or four
        // bytes: 0xC3 0xA9 becomes 3 x 64 + 0x29 = 0xE9.
        uint32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
        // The size check keeps a sequence cut short by the end of the text from reading past it.
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3Fu);
        }
        i += length;
        if (code >= 0x10000) {
            // With 126 units written, a pair would take the place of the closing zero.
            if (written + 2 > 127) {
                break;
            }
            code -= 0x10000;
            out[written++] = static_cast<Steinberg::Vst::TChar>(0xD800 + (code >> 10));
            out[written++] = static_cast<Steinberg::Vst::TChar>(0xDC00 + (code & 0x3FF));
        } else {
            out[written++] = static_cast<Steinberg::Vst::TChar>(code);
        }
    }
    out[written] = 0;
}

} // namespace vst3_text
