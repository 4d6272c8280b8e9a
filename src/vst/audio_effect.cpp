/*
 * Carries host requests from the effect record's function pointers to virtual calls on the C++
 * object. The free functions below recover the object from the record, hold a fixed floating-point
 * state for the length of the call and pass the arguments on. Dispatcher requests reach
 * AudioEffectX first, which answers its own opcodes and hands the others down to AudioEffect.
 * Calls in the other direction go through callHost with the same record. The close request deletes
 * the object together with its record, so it has to be the last one an effect receives.
 */
#include "vst/audio_effect.h"

#include "vst/float_environment.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Requests that carry a text or a record in their pointer; without one they do nothing, so that
// no host request can crash the effect.
constexpr std::array<int32_t, 13> kRequestsWithBuffer = {
    vst::effSetProgramName,
    vst::effGetProgramName,
    vst::effGetParamLabel,
    vst::effGetParamDisplay,
    vst::effGetParamName,
    vst::effProcessEvents,
    vst::effGetProgramNameIndexed,
    vst::effGetInputProperties,
    vst::effGetOutputProperties,
    vst::effGetEffectName,
    vst::effGetVendorString,
    vst::effGetProductString,
    vst::effCanDo,
};

// The null test comes first, so a request that brings a pointer skips the search. An opcode
// outside the list passes even with null, so a new case that dereferences its pointer needs an
// entry there.
bool lacksItsBuffer(int32_t opcode, const void* ptr) {
    return ptr == nullptr && std::find(kRequestsWithBuffer.begin(), kRequestsWithBuffer.end(),
                                       opcode) != kRequestsWithBuffer.end();
}

// The constructor stores an AudioEffect pointer in the void field, so the cast has to name that
// same type and not a derived class.
AudioEffect* owner(vst::AEffect* effect) {
    return static_cast<AudioEffect*>(effect->object);
}

intptr_t VST_CALLBACK dispatchRequest(vst::AEffect* effect, int32_t opcode, int32_t index,
                                      intptr_t value, void* ptr, float opt) {
    if (lacksItsBuffer(opcode, ptr)) {
        return 0;
    }
    // Lives on the stack, not in the effect, so it can still restore the host's state after
    // effClose has deleted the object.
    FloatEnvironmentGuard guard;
    return owner(effect)->dispatcher(opcode, index, value, ptr, opt);
}

void VST_CALLBACK processBlock(vst::AEffect* effect, float** inputs, float** outputs,
                               int32_t sampleFrames) {
    FloatEnvironmentGuard guard;
    owner(effect)->process(inputs, outputs, sampleFrames);
}

// The record holds this entry whether or not canProcessReplacing has set the flag that announces
// it.
void VST_CALLBACK processBlockReplacing(vst::AEffect* effect, float** inputs, float** outputs,
                                        int32_t sampleFrames) {
    FloatEnvironmentGuard guard;
    owner(effect)->processReplacing(inputs, outputs, sampleFrames);
}

void VST_CALLBACK setParameterValue(vst::AEffect* effect, int32_t index, float value) {
    FloatEnvironmentGuard guard;
    owner(effect)->setParameter(index, value);
}

// The value is computed before the guard's destructor runs, so the read-back is rounded in the
// fixed state.
float VST_CALLBACK getParameterValue(vst::AEffect* effect, int32_t index) {
    FloatEnvironmentGuard guard;
    return owner(effect)->getParameter(index);
}

// The version of the plug-in interface that the base speaks (2.3).
constexpr intptr_t kVstVersion = 2300;

} // namespace

// The empty braces zero the whole record first; what is not assigned here, such as the flags, the
// unique ID and the double-precision entry, stays 0 or null until a setter fills it.
AudioEffect::AudioEffect(vst::HostCallback host, int32_t programCount, int32_t parameterCount)
    : programCount_(programCount), parameterCount_(parameterCount), host_(host), effect_{} {
    effect_.magic = vst::kEffectMagic;
    effect_.dispatcher = &dispatchRequest;
    effect_.process = &processBlock;
    effect_.setParameter = &setParameterValue;
    effect_.getParameter = &getParameterValue;
    effect_.numPrograms = programCount;
    effect_.numParams = parameterCount;
    effect_.numInputs = 1;
    effect_.numOutputs = 2;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    effect_.version = 1;
    effect_.processReplacing = &processBlockReplacing;
}

// Changes one bit and keeps the others: flags of 16 with 256 set become 272, and clearing 256
// gives 16 again.
void AudioEffect::setFlag(int32_t flag, bool state) {
    effect_.flags = state ? (effect_.flags | flag) : (effect_.flags & ~flag);
}

// Without a callback the answer is 0, the same as from a host that declines. A call made inside a
// guarded entry reaches the host with the guard's floating-point state still in force.
intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
    return host_ != nullptr ? host_(&effect_, opcode, index, value, ptr, opt) : 0;
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case vst::effOpen:
        open();
        return 0;
    // close() runs while the derived object is still whole; from the base destructor the call
    // would no longer reach an override. The object must come from new, and nothing may touch a
    // member after the delete, hence the constant answer.
    case vst::effClose:
        close();
        delete this;
        return 1;
    // The answer is 0 whether the program was taken or refused, and a refusal leaves the current
    // one in place.
    case vst::effSetProgram:
        // On 64-bit builds the value is wider than an index: one that does not fit in 32 bits
        // names no program, not the one its low bits would.
        if (value < programCount_ && value == static_cast<int32_t>(value)) {
            setProgram(static_cast<int32_t>(value));
        }
        return 0;
    case vst::effGetProgram:
        return getProgram();
    case vst::effSetProgramName:
        setProgramName(text);
        return 0;
    case vst::effGetProgramName:
        getProgramName(text);
        return 0;
    case vst::effGetParamLabel:
        getParameterLabel(index, text);
        return 0;
    case vst::effGetParamDisplay:
        getParameterDisplay(index, text);
        return 0;
    case vst::effGetParamName:
        getParameterName(index, text);
        return 0;
    case vst::effGetVu:
        // Scales 1.0 to 32767; lround takes halves away from zero, so 0.5 gives 16383.5 and then
        // 16384.
        return static_cast<intptr_t>(std::lround(getVu() * 32767.0));
    // The rate travels in the float argument, while the block size below travels in the integer
    // value.
    case vst::effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case vst::effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    case vst::effMainsChanged:
        if (value != 0) {
            resume();
        } else {
            suspend();
        }
        return 0;
    default:
        return 0;
    }
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    char* text = static_cast<char*>(ptr);
    auto* pin = static_cast<vst::VstPinProperties*>(ptr);
    switch (opcode) {
    case vst::effProcessEvents:
        return processEvents(static_cast<vst::VstEvents*>(ptr));
    case vst::effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case vst::effGetNumProgramCategories:
        return 1;
    // The request's value becomes the first argument and its index the second, the reverse of
    // their order in the request.
    case vst::effGetProgramNameIndexed:
        return getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
    case vst::effGetInputProperties:
        return getInputProperties(index, pin) ? 1 : 0;
    case vst::effGetOutputProperties:
        return getOutputProperties(index, pin) ? 1 : 0;
    case vst::effGetPlugCategory:
        return 0;
    case vst::effGetEffectName:
        return getEffectName(text) ? 1 : 0;
    case vst::effGetVendorString:
        return getVendorString(text) ? 1 : 0;
    case vst::effGetProductString:
        return getProductString(text) ? 1 : 0;
    case vst::effGetVendorVersion:
        return getVendorVersion();
    // Passed on as a number, not reduced to 0 or 1, so an override can also give a negative
    // answer.
    case vst::effCanDo:
        return canDo(text);
    case vst::effGetVstVersion:
        return kVstVersion;
    default:
        // This path also carries effClose, so the object may be gone when the call returns.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// An answer other than 1 counts as refused, including the 0 that callHost gives without a
// callback.
bool AudioEffectX::sendVstEventsToHost(vst::VstEvents* events) {
    return callHost(vst::audioMasterProcessEvents, 0, 0, events) == 1;
}

// The filter travels in the value argument, and the host's answer is dropped.
void AudioEffectX::wantEvents(int32_t filter) {
    callHost(vst::audioMasterWantMidi, 0, filter);
}
