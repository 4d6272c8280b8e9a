// The fuzzer's bytes read front to back as the values that drive one run. Past the end every
// read answers zero, so that any input, the empty one too, is a complete run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

    bool empty() const { return next_ == end_; }

    template <typename T> T read() {
        T value{};
        const auto available = static_cast<std::size_t>(end_ - next_);
        const std::size_t count = available < sizeof value ? available : sizeof value;
        std::memcpy(&value, next_, count);
        next_ += count;
        return value;
    }

    uint8_t byte() { return read<uint8_t>(); }

    // One of the entries, chosen by the next byte.
    template <typename T, std::size_t count> const T& pick(const std::array<T, count>& entries) {
        return entries[byte() % count];
    }

    // Mostly an index near the parameter table, now and then any 32-bit value.
    int32_t index() {
        const uint8_t selector = byte();
        return selector < 224 ? static_cast<int32_t>(selector % 48) - 4 : read<int32_t>();
    }

    // Mostly a small value argument, now and then any pointer-sized one.
    intptr_t value() {
        const uint8_t selector = byte();
        return selector < 224 ? static_cast<intptr_t>(selector % 40) - 4 : read<intptr_t>();
    }

private:
    const uint8_t* next_;
    const uint8_t* end_;
};
