// VST 2.x program (.fxp) and bank (.fxb) files in their standard form of parameter values, not
// of opaque chunks: what every VST 2.x host loads into an effect that keeps no chunk, by setting
// each parameter and the program's name. All numbers are big-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vst {

// A program file holds at most this many characters of the name.
inline constexpr size_t kProgramFileNameLimit = 27;

struct ProgramFile {
    // The effect's unique identifier and version, as its effect record declares them.
    int32_t effectId = 0;
    int32_t effectVersion = 0;
    std::string name;
    std::vector<float> values;
};

// The bytes of an .fxp file; the name is cut to kProgramFileNameLimit characters.
std::string programFileBytes(const ProgramFile& program);

// The bytes of an .fxb file of the programs, which all belong to the one effect given.
std::string bankFileBytes(int32_t effectId, int32_t effectVersion,
                          std::span<const ProgramFile> programs);

struct ReadProgramFile {
    ProgramFile program;
    // Empty when the bytes are a program file of parameter values; otherwise what they are not.
    std::string error;
};
ReadProgramFile readProgramFile(std::string_view bytes);

// An identifier as the four letters hosts show, "VRBL".
std::string effectIdText(int32_t effectId);

} // namespace vst
