// Many inputs at once: a few workers take the next file in turn until none is left, so that a
// long file does not hold up the short ones behind it. Every file's outcome is reported as it
// finishes; a failed file does not stop the others.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vorbel::render {

struct BatchFile {
    std::string input;
    std::string output;
};

struct ConvertedFile {
    double seconds = 0;
    uint64_t messages = 0;
    // Left out by --thin.
    uint64_t dropped = 0;
};

// Converts one file or throws RenderError; called on several threads at once.
using ConvertFile = std::function<ConvertedFile(const BatchFile& file)>;

// The processor cores this process may run on.
int availableCores();

// Converts the files with up to `workers` at once; prints one line a file and the total on out,
// each failure as one line on err. A report that cannot be written does not stop the batch: a
// reader that went away ends it quietly, any other failure is said once on err. Answers the exit
// status: 0, kFailureStatus when a file failed or the report could not be written, the status of a
// signal's RenderError (above kSignalStatusBase) when one stopped a file; the files not yet started
// then are not.
int runBatch(const std::vector<BatchFile>& files, int workers, const ConvertFile& convert,
             std::FILE* out, std::FILE* err);

// "a.wav -> a.mid: 8.000 s, 1234 messages" and ", 56 left out as repeats" when any were.
std::string convertedLine(const BatchFile& file, const ConvertedFile& converted);

} // namespace vorbel::render
