// The component's saved state: the device's tag, a version, how many values a program holds, the
// current program and every program's values and name. Little-endian throughout:
//
//   tag (4 bytes) | version (u32) | value count (u32) | current program (u32)
//   16 x ( value count x f32 | name length (u8, at most 51) | name bytes )
//
// A state is read whole before anything changes: one that ends early, carries another tag,
// version or value count, or holds a value outside 0..1, a name too long or with a zero in it,
// or a program outside the bank is refused.
#pragma once

#include "core/effect_core.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vst3_state {

inline constexpr uint32_t kVersion = 1;
inline constexpr int32_t kNameLimit = EffectCore::kProgramNameCapacity - 1;

struct Program {
    std::array<float, EffectCore::kMaxParameters> values{};
    std::array<char, EffectCore::kProgramNameCapacity> name{};
};

struct Bank {
    uint32_t currentProgram = 0;
    std::array<Program, EffectCore::kProgramCount> programs{};
};

// Where a state is read from: false once `size` bytes cannot all be had.
class ByteSource {
public:
    virtual bool take(void* bytes, int32_t size) = 0;

protected:
    ~ByteSource() = default;
};

class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool take(void* bytes, int32_t size) override;

private:
    std::span<const uint8_t> bytes_;
};

std::vector<uint8_t> write(const char (&tag)[4], int32_t valueCount, const Bank& bank);
std::optional<Bank> read(const char (&tag)[4], int32_t valueCount, ByteSource& source);

} // namespace vst3_state
