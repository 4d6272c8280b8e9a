// Writes the bundle's Turtle files at build time.
//
// Usage: NAME-lv2-turtle BUNDLE-FOLDER BINARY-NAME DESCRIPTION-NAME
#include "lv2/turtle.h"

#include <cstdio>
#include <string>

namespace {

// Binary mode keeps the bytes exactly as given, with no newline translation on Windows.
bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // flushes the buffer, so a full disk may show only here.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: could not be written in full\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BUNDLE-FOLDER BINARY-NAME DESCRIPTION-NAME\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const Lv2Device& device = lv2Device();
    Device* instance = device.create();
    const ParameterTableView table = instance->table();
    // The first failure skips the remaining files but leaves those already written. The
    // description name goes to the manifest and also names the second file, so both agree.
    const bool written =
        writeFile(folder + "/manifest.ttl", lv2_turtle::manifest(device, argv[2], argv[3])) &&
        writeFile(folder + "/" + argv[3], lv2_turtle::plugin(device, table)) &&
        writeFile(folder + "/presets.ttl", lv2_turtle::presets(device, table));
    device.destroy(instance);
    return written ? 0 : 1;
}
