// Small helpers for tests that check what was written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorbel::render::test {

// Everything written so far into a file opened with tmpfile().
inline std::string contentsOf(std::FILE* file) {
    std::fflush(file);
    const long end = std::ftell(file);
    std::rewind(file);
    std::string contents(static_cast<size_t>(end), '\0');
    const size_t got = std::fread(contents.data(), 1, contents.size(), file);
    contents.resize(got);
    std::fseek(file, end, SEEK_SET);
    return contents;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace vorbel::render::test
