// An output file that appears under its name only when it is complete: it is written as a
// temporary file in the target folder and renamed over the target at the end. Until then an
// existing file of that name stays as it was, and a failed or interrupted run leaves nothing.
#pragma once

#include <cstdio>
#include <string>

namespace vorbel::render {

class SafeOutputFile {
public:
    // Creates the temporary file; throws RenderError naming the output when the folder takes no
    // new file.
    explicit SafeOutputFile(const std::string& path);
    ~SafeOutputFile();
    SafeOutputFile(const SafeOutputFile&) = delete;
    SafeOutputFile& operator=(const SafeOutputFile&) = delete;

    std::FILE* file() const { return file_; }
    const std::string& path() const { return path_; }

    // Flushes and closes; throws RenderError naming the output when any write failed.
    void finishWriting();
    // Renames the finished file over the output; throws RenderError naming it when that fails.
    void publish();

private:
    std::string path_;
    std::string temporaryPath_;
    std::FILE* file_ = nullptr;
    bool published_ = false;
};

// Throws RenderError when output names the input file itself (by any path: the same file on the
// same device), an existing folder or anything else that is not a regular file.
void refuseAsOutput(const std::string& input, const std::string& output);

} // namespace vorbel::render
