// A host that accepts every event list and records nothing, so that a benchmark measures the
// effect and not the host side.
#pragma once

#include "vst/vst_abi.h"

inline intptr_t VST_CALLBACK answeringHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*,
                                           float) {
    switch (opcode) {
    case vst::audioMasterVersion:
        return 2400;
    case vst::audioMasterProcessEvents:
        return 1;
    default:
        return 0;
    }
}
