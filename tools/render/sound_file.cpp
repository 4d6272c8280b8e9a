/*
 * Opens audio through a duplicated descriptor, which shares its file offset with the caller's.
 */
#include "render/sound_file.h"

#include <fcntl.h>

namespace vorbel::render {

SNDFILE* openSoundFile(int descriptor, SF_INFO& info) {
    const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        return nullptr;
    }
    return sf_open_fd(own, SFM_READ, &info, SF_TRUE);
}

} // namespace vorbel::render
