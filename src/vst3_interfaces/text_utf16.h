// The VST 3 interfaces carry texts as UTF-16 in String128 buffers; the project's texts are UTF-8.
#pragma once

#include <pluginterfaces/vst/vsttypes.h>

#include <string>
#include <string_view>

namespace vst3_text {

// At most the 128 units of a String128, up to the first zero.
std::string narrow(const Steinberg::Vst::TChar* text);
// Cut, at a whole character, to the 127 units and the zero that a String128 holds.
void widen(std::string_view text, Steinberg::Vst::String128 out);

} // namespace vst3_text
