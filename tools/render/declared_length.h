// The length the header of a WAV, AIFF, AU, Wave64, CAF, NIST SPHERE, AVR, Psion A-law or
// MATLAB file declares for its samples. libsndfile reads as much of a cut-short file of these
// as is there and reports only that, so a file that lost its end would convert without a word.
// (Of other formats libsndfile knows the length the header declares, as of a FLAC, or the
// header declares none, as an IRCAM or PAF header. A VOC header's block lengths are not read:
// sox writes them otherwise than libsndfile reads them.)
#pragma once

#include <cstdint>
#include <optional>

namespace vorbel::render {

struct DeclaredLength {
    // The header leaves the length open, as the header of a stream's writer does: what
    // libsndfile makes of it is no length.
    bool open = false;
    // The frames the header declares, when its samples reach past the end of the file.
    std::optional<uint64_t> pastTheEnd;
};

// What the header of the file open on descriptor declares; neither for a complete file or
// another format. Reads with pread, so the file's position stays.
DeclaredLength declaredLength(int descriptor);

} // namespace vorbel::render
