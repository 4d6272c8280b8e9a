// Device names that are longer than the capability records allow.
#pragma once

#include "midi_port/midi_platform.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// Writes name cut to fit the record's field with its NUL, and never inside a UTF-8 sequence.
inline void cutDeviceName(std::string_view name, char* field) noexcept {
    std::size_t length = std::min(name.size(), midiDeviceNameCapacity - 1);
    while (length > 0 && length < name.size() && (name[length] & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}
