#include "render/plugin_locator.h"

#include "render/render_error.h"

#include <system_error>

namespace vorbel::render {

std::string findPluginNextTo(const std::filesystem::path& executable, const std::string& fileName) {
    const std::filesystem::path folder = executable.parent_path();
    // Beside the tool, the build folder above tools/, and the installed layout, where the tool is
    // in bin/ and the plug-in in lib/vst/ of the same prefix.
    const std::filesystem::path candidates[] = {folder / fileName, folder.parent_path() / fileName,
                                                folder.parent_path() / "lib/vst" / fileName};
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.string();
        }
    }
    throw RenderError(fileName + ": not found in " + candidates[0].parent_path().string() + ", " +
                      candidates[1].parent_path().string() + " or " +
                      candidates[2].parent_path().string() + "; give its path with --plugin");
}

std::filesystem::path runningExecutable() {
    std::error_code error;
    // A failed read gives an empty path, not an exception.
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

} // namespace vorbel::render
