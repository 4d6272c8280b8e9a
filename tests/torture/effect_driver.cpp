/*
 * Forwards calls to the entries of one effect's record and brackets those of the audio thread with
 * guards. AudioCall tells the watcher when such a call begins and ends; BlockInProgress gives
 * checkingHost the block length for events sent meanwhile. The driver owns the effect until close,
 * its destructor or a move away ends that, and the other calls need an effect that is still there.
 */
#include "torture/effect_driver.h"

#include "torture/checking_host.h"

#include <utility>

namespace torture {

struct EffectDriver::AudioCall {
    explicit AudioCall(AudioCallWatcher watcher) : watcher_(watcher) {
        if (watcher_ != nullptr) {
            watcher_(true);
        }
    }
    ~AudioCall() {
        if (watcher_ != nullptr) {
            watcher_(false);
        }
    }
    AudioCall(const AudioCall&) = delete;
    AudioCall& operator=(const AudioCall&) = delete;

    AudioCallWatcher watcher_;
};

EffectDriver::~EffectDriver() {
    if (effect_ != nullptr) {
        close();
    }
}

// The source is left with null, so its destructor does not close the effect a second time.
EffectDriver::EffectDriver(EffectDriver&& other) noexcept
    : effect_(std::exchange(other.effect_, nullptr)), watcher_(other.watcher_) {}

intptr_t EffectDriver::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) const {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void EffectDriver::set(int32_t index, float value) const {
    effect_->setParameter(effect_, index, value);
}

float EffectDriver::get(int32_t index) const {
    return effect_->getParameter(effect_, index);
}

void EffectDriver::selectProgram(intptr_t program) const {
    dispatch(vst::effSetProgram, 0, program);
}

void EffectDriver::changeSampleRate(float rate) const {
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    dispatch(vst::effMainsChanged, 0, 1);
}

void EffectDriver::process(float* input, float* output, int32_t frames) const {
    float* inputs[] = {input};
    float* outputs[] = {output};
    // Declared before the block and thus destroyed after it: the watcher hears true before the
    // length is set and false after it is cleared.
    const AudioCall call(watcher_);
    const BlockInProgress block(frames);
    effect_->process(effect_, inputs, outputs, frames);
}

void EffectDriver::processReplacing(float* input, float* output, int32_t frames) const {
    float* inputs[] = {input};
    float* outputs[] = {output};
    const AudioCall call(watcher_);
    const BlockInProgress block(frames);
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

intptr_t EffectDriver::sendEvents(vst::VstEvents* events) const {
    // No block is announced here, so an event that the effect sends back during delivery passes
    // checkingHost only at offset 0.
    const AudioCall call(watcher_);
    return dispatch(vst::effProcessEvents, 0, 0, events);
}

intptr_t EffectDriver::close() {
    const intptr_t answer = dispatch(vst::effClose);
    // Keeps the destructor from closing again; from here on dispatch, set, get and the audio calls
    // would follow a null pointer.
    effect_ = nullptr;
    return answer;
}

} // namespace torture
