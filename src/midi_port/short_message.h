// Short MIDI messages as the bytes on the wire, for MIDI services that take and deliver bytes
// rather than the packed form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Bytes of the message that starts with this status byte, the status byte included. A data byte
// in first place continues the previous status and counts as three, as most messages have.
constexpr std::size_t shortMessageLength(uint8_t status) noexcept {
    // Channel messages by the high four bits: program change and channel pressure have one data
    // byte, the others two.
    constexpr std::array<uint8_t, 15> byKind = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 3};
    // System messages by the low four bits: the common ones (quarter frame, song position, song
    // select, tune request), then the real-time ones, which are the status byte alone.
    constexpr std::array<uint8_t, 16> bySystemMessage = {1, 2, 3, 2, 1, 1, 1, 1,
                                                         1, 1, 1, 1, 1, 1, 1, 1};
    return status >= 0xF0 ? bySystemMessage[status & 0x0F] : byKind[status >> 4];
}

constexpr uint32_t packShortMessage(uint8_t status, uint8_t data1, uint8_t data2) noexcept {
    return uint32_t{status} | uint32_t{data1} << 8 | uint32_t{data2} << 16;
}

// The packed form: first byte in bits 0-7, second in 8-15, third in 16-23; at most three bytes.
constexpr uint32_t packShortMessage(const unsigned char* bytes, std::size_t count) noexcept {
    uint32_t packed = 0;
    for (std::size_t i = 0; i < count && i < 3; ++i) {
        packed |= uint32_t{bytes[i]} << (8 * i);
    }
    return packed;
}

constexpr std::array<unsigned char, 3> unpackShortMessage(uint32_t packed) noexcept {
    return {static_cast<unsigned char>(packed), static_cast<unsigned char>(packed >> 8),
            static_cast<unsigned char>(packed >> 16)};
}
