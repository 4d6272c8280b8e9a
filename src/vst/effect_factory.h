// The effect of each instance that a host opens. This layer only declares it; the plug-in that
// the library is built with defines it.
#pragma once

#include "vst/audio_effect.h"
#include "vst/vst_abi.h"

// A new effect that calls `host` back; may throw, which the entry point turns into null.
AudioEffect* createEffect(vst::HostCallback host);
