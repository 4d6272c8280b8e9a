// Texts into a host's fixed buffers.
#pragma once

#include <cstdint>
#include <cstring>

// Copies at most `limit` characters of `text` and a terminating zero into `destination`.
inline void copyText(char* destination, const char* text, int32_t limit) {
    const size_t length = strnlen(text, static_cast<size_t>(limit));
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}
