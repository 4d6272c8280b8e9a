// Drives one instance of the VST 3 build as a careless host might: setups at any rate, blocks of
// any length with or without buses and lists, parameter changes for any ID at any value and
// offset, input events of every type with any fields, bus arrangements, switching off and on,
// and state streams of any bytes. After every block the output must be silent and every event a
// MIDI message inside the block; a refused state changes nothing, and an accepted one is saved
// again as it came. AddressSanitizer watches every read.
//
// The input is a sequence of steps: one byte chooses the step, the bytes after it are what the
// step reads (see each step).
#include "fuzz_checks.h"
#include "fuzz_input.h"
#include "vst3/host_objects.h"
#include "vst3/vst3_effect.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using vst3_binding::Vst3Effect;

constexpr int32 kLongestBlock = 2048;

enum Step : uint8_t {
    kChangeStep,    // ID, 2 bytes of offset, 8 bytes of value
    kEventStep,     // type, bus, 2 bytes of offset, then 16 bytes of the event's fields
    kProcessStep,   // 2 bytes of frames, what is connected, 4 bytes of sample value
    kSwitchStep,    // nothing: off and on again, with a new setup
    kArrangeStep,   // input and output arrangement
    kStateStep,     // 2 bytes of length, then that many bytes
    kRoundTripStep, // nothing: the state saved and restored
    kTextStep,      // ID, 8 bytes of value
    kStepCount,
};

constexpr std::array<double, 6> kSampleRates = {44100, 48000, 8000, 384000, 1, 22050};
constexpr std::array<SpeakerArrangement, 4> kArrangements = {SpeakerArr::kMono, SpeakerArr::kStereo,
                                                             SpeakerArr::k51, SpeakerArr::kEmpty};
constexpr std::array<uint16, 5> kEventTypes = {Event::kNoteOnEvent, Event::kNoteOffEvent,
                                               Event::kPolyPressureEvent, Event::kDataEvent,
                                               Event::kLegacyMIDICCOutEvent};

ParamID idFrom(FuzzInput& input) {
    const uint8_t selector = input.byte();
    if (selector < 200) {
        return selector % 40;
    }
    if (selector < 240) {
        return vst3_binding::kProgramParameter + selector % 3;
    }
    return input.read<uint32_t>();
}

struct Rig {
    vst3_test::HostApplication host;
    vst3_test::ParameterChanges changes{8, 8};
    vst3_test::ParameterChanges outputChanges{64, 256};
    vst3_test::EventList events{16};
    vst3_test::EventList outputEvents{4096};
    std::vector<float> audio = std::vector<float>(kLongestBlock, 0.0f);
    std::array<std::vector<float>, 2> output{std::vector<float>(kLongestBlock),
                                             std::vector<float>(kLongestBlock)};
    SpeakerArrangement inputArrangement = SpeakerArr::kStereo;
};

std::vector<uint8_t> saved(Vst3Effect& effect) {
    vst3_test::MemoryStream stream;
    if (effect.getState(&stream) != kResultOk) {
        fuzz::failWith("getState refused");
    }
    return stream.bytes();
}

void process(FuzzInput& input, Rig& rig, Vst3Effect& effect) {
    const auto frames = static_cast<int32>(input.read<uint16_t>() % (kLongestBlock + 1));
    const uint8_t connected = input.byte();
    const float sample = input.read<float>();
    std::fill(rig.audio.begin(), rig.audio.end(), sample);
    for (auto& channel : rig.output) {
        std::fill(channel.begin(), channel.end(), 1.0f);
    }
    std::array<float*, 2> inputs = {rig.audio.data(), rig.audio.data()};
    std::array<float*, 2> outputs = {rig.output[0].data(), rig.output[1].data()};
    AudioBusBuffers inputBus;
    inputBus.numChannels = SpeakerArr::getChannelCount(rig.inputArrangement);
    inputBus.channelBuffers32 = inputs.data();
    AudioBusBuffers outputBus;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs.data();

    ProcessData data;
    data.numSamples = frames;
    data.symbolicSampleSize = kSample32;
    data.numInputs = (connected & 1) != 0 ? 1 : 0;
    data.inputs = (connected & 1) != 0 ? &inputBus : nullptr;
    data.numOutputs = 1;
    data.outputs = &outputBus;
    data.inputParameterChanges = (connected & 2) != 0 ? &rig.changes : nullptr;
    data.outputParameterChanges = (connected & 4) != 0 ? &rig.outputChanges : nullptr;
    data.inputEvents = (connected & 8) != 0 ? &rig.events : nullptr;
    data.outputEvents = &rig.outputEvents;
    rig.outputEvents.clear();
    rig.outputChanges.clear();
    if (effect.process(data) != kResultOk) {
        fuzz::failWith("process refused a block after setup and activation");
    }
    rig.changes.clear();
    rig.events.clear();
    for (const auto& channel : rig.output) {
        for (int32 i = 0; i < frames; ++i) {
            if (channel[static_cast<size_t>(i)] != 0.0f) {
                fuzz::failWith("the output is not silent");
            }
        }
    }
    for (const Event& event : rig.outputEvents) {
        if (event.sampleOffset < 0 || event.sampleOffset >= std::max(frames, 1)) {
            fuzz::failWith("an event lies outside its block");
        }
        if (event.type != Event::kNoteOnEvent && event.type != Event::kNoteOffEvent &&
            event.type != Event::kLegacyMIDICCOutEvent) {
            fuzz::failWith("an event that is no MIDI message");
        }
    }
    for (const auto& change : rig.outputChanges.changes()) {
        if (!(change.value >= 0.0 && change.value <= 1.0) || change.offset < 0 ||
            change.offset >= std::max(frames, 1)) {
            fuzz::failWith("an output parameter point outside 0..1 or its block");
        }
    }
}

void start(FuzzInput& input, Vst3Effect& effect) {
    ProcessSetup setup{kRealtime, kSample32, kLongestBlock, input.pick(kSampleRates)};
    if (effect.setupProcessing(setup) != kResultOk || effect.setActive(true) != kResultOk) {
        fuzz::failWith("a setup at a positive rate was refused");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    Rig rig;
    auto* effect = new Vst3Effect(vst3Device());
    effect->initialize(&rig.host);
    start(input, *effect);
    while (!input.empty()) {
        switch (input.byte() % kStepCount) {
        case kChangeStep: {
            const ParamID id = idFrom(input);
            const auto offset = static_cast<int32>(input.read<int16_t>());
            rig.changes.add(id, offset, input.read<double>());
            break;
        }
        case kEventStep: {
            Event event{};
            event.type = input.pick(kEventTypes);
            event.busIndex = input.byte() % 3;
            event.sampleOffset = input.read<int16_t>();
            event.noteOn = {input.read<int16_t>(), input.read<int16_t>(), input.read<float>(),
                            input.read<float>(),   input.read<int32_t>(), -1};
            rig.events.addEvent(event);
            break;
        }
        case kProcessStep:
            process(input, rig, *effect);
            break;
        case kSwitchStep:
            effect->setActive(false);
            start(input, *effect);
            break;
        case kArrangeStep: {
            SpeakerArrangement in = input.pick(kArrangements);
            SpeakerArrangement out = input.pick(kArrangements);
            effect->setActive(false);
            if (effect->setBusArrangements(&in, 1, &out, 1) == kResultOk) {
                rig.inputArrangement = in;
            }
            start(input, *effect);
            break;
        }
        case kStateStep: {
            std::vector<uint8_t> bytes(input.read<uint16_t>() % 4096);
            for (uint8_t& byte : bytes) {
                byte = input.byte();
            }
            const std::vector<uint8_t> before = saved(*effect);
            vst3_test::MemoryStream stream(bytes);
            if (effect->setState(&stream) != kResultOk) {
                if (saved(*effect) != before) {
                    fuzz::failWith("a refused state changed the effect");
                }
            } else {
                const std::vector<uint8_t> after = saved(*effect);
                if (!std::equal(after.begin(), after.end(), bytes.begin(),
                                bytes.begin() +
                                    static_cast<long>(std::min(after.size(), bytes.size())))) {
                    fuzz::failWith("an accepted state is not saved again as it came");
                }
            }
            break;
        }
        case kRoundTripStep: {
            const std::vector<uint8_t> before = saved(*effect);
            vst3_test::MemoryStream stream(before);
            if (effect->setState(&stream) != kResultOk || saved(*effect) != before) {
                fuzz::failWith("the effect's own state does not come back as it was");
            }
            break;
        }
        case kTextStep: {
            const ParamID id = idFrom(input);
            String128 text{};
            const double value = input.read<double>();
            if (effect->getParamStringByValue(id, value, text) == kResultOk) {
                ParamValue read = 0;
                if (effect->getParamValueByString(id, text, read) == kResultOk &&
                    !(read >= 0.0 && read <= 1.0)) {
                    fuzz::failWith("a text read back as a value outside 0..1");
                }
            }
            break;
        }
        default:
            break;
        }
    }
    effect->setActive(false);
    effect->terminate();
    effect->release();
    return 0;
}
