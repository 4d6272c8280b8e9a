// The length that a WAV or AIFF header declares for its samples. libsndfile reads as much of a
// cut-short file as is there and reports only that, so a file that lost its end would convert
// without a word.
#pragma once

#include <cstdint>
#include <optional>

namespace vorbel::render {

// The frames the header of the file open on descriptor declares, when its sample data reach
// past the end of the file; nothing for a complete file, another format, or a header that
// leaves the length open (as a stream's header does). framesPresent, what libsndfile found,
// scales the declared bytes of a compressed encoding into frames. Reads with pread, so the
// file's position stays.
std::optional<uint64_t> declaredFramesPastTheEnd(int descriptor, uint64_t framesPresent);

} // namespace vorbel::render
