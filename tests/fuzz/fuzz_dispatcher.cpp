// Drives one effect from the fuzzer's bytes: dispatcher requests with any opcode, index, value
// and float argument, with the host's buffers or with none; the parameter entries with any
// values; the audio entries with any samples; host event lists, sample rates and programs. Every
// answer is checked as a strict host checks it, and the effect is closed at the end of each run.
//
// The input is a sequence of steps: one byte chooses the step, the bytes after it are what the
// step reads (see each step). Built with VORBEL_FUZZ_TRIGGER, the effect is the drum trigger's,
// behind the same binding (fuzz_trigger_dispatcher); otherwise the converter's.
#include "fuzz_checks.h"
#include "fuzz_input.h"
#if defined(VORBEL_FUZZ_TRIGGER)
#include "plugin/trigger_effect.h"
#else
#include "plugin/uPlugin.h"
#endif
#include "torture/checking_host.h"
#include "torture/host_checks.h"
#include "torture/quiet_midi_platform.h"
#include "torture/request_buffers.h"

#include <cstddef>
#include <cstdint>

namespace {

using torture::EffectDriver;

enum Step : uint8_t {
    kRequest,               // opcode, index, value, float, [event list]
    kRequestWithoutBuffers, // opcode, index, value, float
    kSetParameter,          // index, 4 bytes of float
    kGetParameter,          // index
    kAudio,                 // frames (2 bytes), entry, sample count, samples (4 bytes each)
    kEvents,                // event list
    kText,                  // request, index, value
    kSampleRate,            // 4 bytes of float
    kProgram,               // value
    kStepCount,
};

void sendRequest(FuzzInput& input, const EffectDriver& effect, bool withBuffers) {
    const int32_t opcode = input.byte() % (torture::kLastOpcode + 1);
    const int32_t index = input.index();
    const intptr_t value = input.value();
    const auto opt = input.read<float>();
    // Every run closes its effect at its end.
    if (opcode == vst::effClose) {
        return;
    }
    if (!withBuffers) {
        effect.dispatch(opcode, index, torture::valueWithoutBuffers(opcode, value), nullptr, opt);
        return;
    }
    torture::HostBuffers host;
    if (opcode == vst::effProcessEvents) {
        fuzz::fillEventList(input, host.events);
    }
    const intptr_t answer = effect.dispatch(opcode, index, host.valueFor(opcode, value),
                                            host.pointerFor(torture::bufferOf(opcode)), opt);
    fuzz::failOn(torture::bufferDefect(opcode, answer, host));
}

void takeStep(FuzzInput& input, const EffectDriver& effect, torture::HostEventList& events) {
    switch (input.byte() % kStepCount) {
    case kRequest:
        sendRequest(input, effect, true);
        break;
    case kRequestWithoutBuffers:
        sendRequest(input, effect, false);
        break;
    case kSetParameter: {
        const int32_t index = input.index();
        effect.set(index, input.read<float>());
        break;
    }
    case kGetParameter:
        if (!torture::isParameterValue(effect.get(input.index()))) {
            fuzz::failWith("a parameter answer outside 0..1");
        }
        break;
    case kAudio:
        fuzz::processFromInput(input, effect);
        break;
    case kEvents:
        fuzz::fillEventList(input, events);
        effect.sendEvents(events.list());
        break;
    case kText:
        fuzz::askForTextFromInput(input, effect);
        break;
    case kSampleRate:
        effect.changeSampleRate(input.read<float>());
        break;
    case kProgram:
        effect.selectProgram(input.value());
        break;
    }
}

AudioEffect* fuzzedEffect(MidiPlatform& platform) {
#if defined(VORBEL_FUZZ_TRIGGER)
    return createTriggerEffect(&torture::checkingHost, platform);
#else
    return new APlugin(&torture::checkingHost, platform);
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    torture::resetHostRecord();
    torture::QuietMidiPlatform platform;
    EffectDriver effect(fuzzedEffect(platform)->getAeffect());
    torture::HostEventList events;
    FuzzInput input(data, size);
    while (!input.empty()) {
        takeStep(input, effect, events);
        fuzz::expectCleanHost();
    }
    fuzz::expectParameterAnswers(effect);
    if (effect.close() != 1) {
        fuzz::failWith("effClose did not answer 1");
    }
    fuzz::expectCleanHost();
    fuzz::failOn(platform.messageDefect());
    return 0;
}
