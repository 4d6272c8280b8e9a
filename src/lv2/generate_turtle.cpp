// Writes the bundle's Turtle files at build time.
//
// Usage: vorbel-lv2-turtle BUNDLE-FOLDER BINARY-NAME
#include "lv2/turtle.h"

#include <cstdio>
#include <string>

namespace {

// An existing file at the path is replaced, and binary mode keeps the line ends as given; the
// folder must already exist, since fopen creates none.
bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "vorbel-lv2-turtle: %s: cannot be written\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The close comes first so that it happens even after a short write, and its result counts
    // because buffered bytes may fail only then.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "vorbel-lv2-turtle: %s: could not be written in full\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorbel-lv2-turtle BUNDLE-FOLDER BINARY-NAME\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The first failure skips the remaining files, while those already written stay in the folder.
    const bool written = writeFile(folder + "/manifest.ttl", lv2_turtle::manifest(argv[2])) &&
                         writeFile(folder + "/vorbel.ttl", lv2_turtle::plugin()) &&
                         writeFile(folder + "/presets.ttl", lv2_turtle::presets());
    return written ? 0 : 1;
}
