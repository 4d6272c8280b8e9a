// Where the plug-in library is when no --plugin is given: next to the tool, in the folder above
// (the build puts the tool in tools/ and the library in the build folder), or in lib/vst/ beside
// the tool's bin/, where an install puts it.
#pragma once

#include <filesystem>
#include <string>

namespace vorbel::render {

inline constexpr const char* kPluginFileName = "vorbel.so";

// Throws RenderError naming the places it looked in when neither holds the library.
std::string findPluginNextTo(const std::filesystem::path& executable,
                             const std::string& fileName = kPluginFileName);

// The running program's own file.
std::filesystem::path runningExecutable();

} // namespace vorbel::render
