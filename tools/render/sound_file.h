#pragma once

#include <sndfile.h>

namespace vorbel::render {

// Opens the audio behind a descriptor that stays the caller's, open or failed. libsndfile 1.2
// closes a descriptor it cannot read even when told not to; in a batch that number may meanwhile
// belong to another worker's file, which the caller's own close would then end. So libsndfile
// gets a copy of its own, which sf_close (or the failed open) closes. Null when the descriptor
// cannot be copied or holds no audio libsndfile reads; sf_strerror(nullptr) then says why.
SNDFILE* openSoundFile(int descriptor, SF_INFO& info);

} // namespace vorbel::render
