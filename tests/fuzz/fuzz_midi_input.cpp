// Feeds one effect what arrives at the hardware MIDI input, through the MIDI platform's input
// callback as a driver delivers it, so that every message goes through the queue and is taken in
// at the next block; mixed with host event lists, blocks, parameter changes and the requests that
// carry out the device changes that MIDI asked for. Everything the effect sends, to the host and
// to the output port, is checked.
//
// The input is a sequence of steps: one byte chooses the step, the bytes after it are what the
// step reads (see each step).
#include "converter/parameter.h"
#include "fuzz_checks.h"
#include "fuzz_input.h"
#include "midi_port/fake_midi_platform.h"
#include "midi_port/short_message.h"
#include "plugin/uPlugin.h"
#include "torture/checking_host.h"
#include "torture/host_checks.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using torture::EffectDriver;

constexpr int kBurstBeyondTheQueue = 5000;

enum Step : uint8_t {
    kInput,     // count, then per message: code, 4 bytes of packed message
    kBurst,     // 4 bytes of packed message, delivered more often than the queue holds
    kEvents,    // event list
    kAudio,     // frames (2 bytes), entry, sample count, samples (4 bytes each)
    kText,      // request, index, value
    kParameter, // index, 4 bytes of float
    kStepCount,
};

// Mostly short messages; now and then the other messages of a driver: open, close, long data,
// errors.
constexpr std::array<uint32_t, 8> kMessageCodes = {
    midiInputData, midiInputData, midiInputData, midiInputData, 0x3C1, 0x3C2, 0x3C4, 0x3C5,
};

void takeStep(FuzzInput& input, const EffectDriver& effect, FakeMidiPlatform& platform,
              torture::HostEventList& events) {
    switch (input.byte() % kStepCount) {
    case kInput:
        for (int count = input.byte() % 32 + 1; count > 0; --count) {
            const uint32_t code = input.pick(kMessageCodes);
            platform.deliverInput(code, input.read<uint32_t>());
        }
        break;
    case kBurst: {
        const auto message = input.read<uint32_t>();
        for (int i = 0; i < kBurstBeyondTheQueue; ++i) {
            platform.deliverInput(midiInputData, message);
        }
        break;
    }
    case kEvents:
        fuzz::fillEventList(input, events);
        effect.sendEvents(events.list());
        break;
    case kAudio:
        fuzz::processFromInput(input, effect);
        break;
    case kText:
        fuzz::askForTextFromInput(input, effect);
        break;
    case kParameter: {
        const int32_t index = input.index();
        effect.set(index, input.read<float>());
        break;
    }
    }
}

void expectWellFormedPortMessages(const FakeMidiPlatform& platform) {
    for (uint32_t packed : platform.shortMessages()) {
        const auto bytes = unpackShortMessage(packed);
        fuzz::failOn(torture::shortMessageDefect(bytes[0], bytes[1], bytes[2]));
        if ((packed >> 24) != 0) {
            fuzz::failWith("a short message with bits above its three bytes");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    torture::resetHostRecord();
    FakeMidiPlatform platform({"fuzz input 1", "fuzz input 2"}, {"fuzz output 1", "fuzz output 2"});
    EffectDriver effect((new APlugin(&torture::checkingHost, platform))->getAeffect());
    effect.set(indexOf(Parameter::inputEnabled), 1.0f);
    effect.set(indexOf(Parameter::outputEnabled), 1.0f);
    torture::HostEventList events;
    FuzzInput input(data, size);
    while (!input.empty()) {
        takeStep(input, effect, platform, events);
        fuzz::expectCleanHost();
    }
    fuzz::expectParameterAnswers(effect);
    if (effect.close() != 1) {
        fuzz::failWith("effClose did not answer 1");
    }
    fuzz::expectCleanHost();
    expectWellFormedPortMessages(platform);
    return 0;
}
