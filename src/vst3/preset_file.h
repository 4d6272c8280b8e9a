// A VST 3 preset file (.vstpreset) as hosts read it: a header naming the plug-in's class, the
// component's state as a chunk, and the list of the chunks at the end. Little-endian:
//
//   'VST3' | version (i32, 1) | class identifier (32 hexadecimal digits) | list offset (i64)
//   'Comp' chunk: the component's state, as its getState writes it
//   'List' | entry count (i32) | per entry: chunk identifier (4) | offset (i64) | size (i64)
//
// The component is its own controller, so there is no controller chunk: hosts hand the
// component's state to both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vst3_preset {

// The class identifier as the header writes it: the four words of INLINE_UID in order, each as
// eight upper-case hexadecimal digits.
std::string classIdText(const uint32_t (&classId)[4]);

std::vector<uint8_t> presetFileBytes(const uint32_t (&classId)[4],
                                     std::span<const uint8_t> componentState);

} // namespace vst3_preset
