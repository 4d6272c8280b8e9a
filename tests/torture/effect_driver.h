// Drives one effect through its record, as a host does: the dispatcher, the parameter entries and
// the two audio entries. The audio thread's calls (process, processReplacing and the delivery of
// host events) can be watched, so that a test can count what happens inside them. The effect is
// closed when the driver goes, unless a test closed it before.
#pragma once

#include "vst/vst_abi.h"

#include <cstdint>

namespace torture {

class EffectDriver {
public:
    // Called with true on entering an audio call and with false on leaving it.
    using AudioCallWatcher = void (*)(bool entering);

    explicit EffectDriver(vst::AEffect* effect) : effect_(effect) {}
    ~EffectDriver();
    EffectDriver(EffectDriver&& other) noexcept;
    EffectDriver(const EffectDriver&) = delete;
    EffectDriver& operator=(const EffectDriver&) = delete;
    EffectDriver& operator=(EffectDriver&&) = delete;

    vst::AEffect* effect() const { return effect_; }
    void watchAudioCalls(AudioCallWatcher watcher) { watcher_ = watcher; }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    void set(int32_t index, float value) const;
    float get(int32_t index) const;
    void selectProgram(intptr_t program) const;
    // Switched off, given the rate and switched on again, as hosts change the rate.
    void changeSampleRate(float rate) const;

    void process(float* input, float* output, int32_t frames) const;
    void processReplacing(float* input, float* output, int32_t frames) const;
    intptr_t sendEvents(vst::VstEvents* events) const;

    // effClose; the effect is gone afterwards.
    intptr_t close();

private:
    struct AudioCall;

    vst::AEffect* effect_;
    AudioCallWatcher watcher_ = nullptr;
};

} // namespace torture
