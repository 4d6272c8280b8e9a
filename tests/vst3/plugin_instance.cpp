/*
 * Takes a plug-in through its whole life as a host would: find the effect class, create and
 * initialize component and controller, start, process blocks, stop and release. Each block empties
 * the output lists, calls the plug-in, then turns what it handed back into stamped records, which
 * pile up until a test takes them. The stamps rest on a running count of processed samples that is
 * never set back, so they keep rising across calls. A test should check that the instance was made
 * before it starts or processes anything, because the constructor reports failure only through
 * null pointers.
 */
#include "vst3/plugin_instance.h"

#include "vst3_interfaces/text_utf16.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace vst3_test {

using namespace Steinberg;
using namespace Steinberg::Vst;

Vst3Module& builtBundle() {
    // The static local runs the lambda once, on the first call. If the bundle can't be opened the
    // program aborts, as there is no module to return a reference to.
    static std::unique_ptr<Vst3Module> module = [] {
        std::string error;
        auto opened = Vst3Module::open(VORBEL_VST3_BUNDLE, error);
        if (opened == nullptr) {
            ADD_FAILURE() << VORBEL_VST3_BUNDLE << ": " << error;
            std::abort();
        }
        return opened;
    }();
    return *module;
}

// Takes the first class whose category matches; when none does, the caller's id is left untouched.
bool effectClassId(IPluginFactory& factory, TUID id) {
    for (int32 i = 0; i < factory.countClasses(); ++i) {
        PClassInfo info{};
        if (factory.getClassInfo(i, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0) {
            std::memcpy(id, info.cid, sizeof(TUID));
            return true;
        }
    }
    return false;
}

// GoogleTest finds this overload by argument type when it prints a message. The int casts make the
// bytes come out as hex numbers rather than characters, and std::dec puts the stream back.
void PrintTo(const StampedMidi& midi, std::ostream* out) {
    *out << "sample " << midi.sample << ": " << std::hex << int{midi.bytes[0]} << ' '
         << int{midi.bytes[1]} << ' ' << int{midi.bytes[2]} << std::dec;
}

std::string firstDifference(const std::vector<StampedMidi>& got,
                            const std::vector<StampedMidi>& wanted) {
    const auto describe = [](const std::vector<StampedMidi>& run, size_t i) {
        return i < run.size() ? ::testing::PrintToString(run[i]) : std::string("nothing");
    };
    // Runs to the longer length, so a missing or extra message counts as a difference. If got has
    // 3 messages and wanted 2, equal so far, the text is "message 2 of 2: ... instead of nothing".
    // The length checks come first to keep the indexing in range.
    for (size_t i = 0; i < std::max(got.size(), wanted.size()); ++i) {
        if (i >= got.size() || i >= wanted.size() || !(got[i] == wanted[i])) {
            return "message " + std::to_string(i) + " of " + std::to_string(wanted.size()) + ": " +
                   describe(got, i) + " instead of " + describe(wanted, i);
        }
    }
    return {};
}

std::optional<MidiBytes> midiBytesOf(const Event& event) {
    const auto byte = [](int value) { return static_cast<uint8_t>(value); };
    // Rounds rather than truncates, so a velocity sent as 100 / 127 comes back as 100 even if the
    // float product falls just below it.
    const auto velocity = [&](float v) { return byte(static_cast<int>(std::lround(v * 127.0f))); };
    switch (event.type) {
    case Event::kNoteOnEvent:
        return MidiBytes{byte(0x90 | event.noteOn.channel), byte(event.noteOn.pitch),
                         velocity(event.noteOn.velocity)};
    case Event::kNoteOffEvent:
        return MidiBytes{byte(0x80 | event.noteOff.channel), byte(event.noteOff.pitch),
                         velocity(event.noteOff.velocity)};
    case Event::kLegacyMIDICCOutEvent: {
        const LegacyMIDICCOutEvent& cc = event.midiCCOut;
        const uint8_t channel = byte(cc.channel & 0x0F);
        // Numbers below 128 are real MIDI controllers. The SDK uses those from 128 up for messages
        // that aren't control changes, and these are sorted out by the switch below.
        if (cc.controlNumber < 128) {
            return MidiBytes{byte(0xB0 | channel), cc.controlNumber, byte(cc.value)};
        }
        switch (cc.controlNumber) {
        case kCtrlProgramChange:
            // Program change and channel pressure have one data byte; the third is set to 0 so
            // that equal messages compare equal.
            return MidiBytes{byte(0xC0 | channel), byte(cc.value), 0};
        case kAfterTouch:
            return MidiBytes{byte(0xD0 | channel), byte(cc.value), 0};
        case kPitchBend:
            // Pitch bend is the one case here that uses both values, in the order value, then
            // value2.
            return MidiBytes{byte(0xE0 | channel), byte(cc.value), byte(cc.value2)};
        default:
            return std::nullopt;
        }
    }
    default:
        return std::nullopt;
    }
}

// Every early return leaves the processor or the controller null, which is what made() tests.
PluginInstance::PluginInstance(Vst3Module& module) {
    TUID id{};
    IPluginFactory& factory = *module.factory();
    if (!effectClassId(factory, id) ||
        factory.createInstance(id, IComponent::iid, reinterpret_cast<void**>(&component)) !=
            kResultOk ||
        component == nullptr) {
        component = nullptr;
        return;
    }
    if (component->initialize(&hostApplication) != kResultOk) {
        return;
    }
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));

    TUID controllerId{};
    if (component->getControllerClassId(controllerId) == kResultOk &&
        factory.createInstance(controllerId, IEditController::iid,
                               reinterpret_cast<void**>(&controller)) == kResultOk &&
        controller != nullptr) {
        // Set only when the factory made the controller as an object of its own. It decides later
        // whether the controller needs its own terminate call and its own copy of the component's
        // state.
        separateController = true;
        if (controller->initialize(&hostApplication) != kResultOk) {
            controller->release();
            controller = nullptr;
            return;
        }
    } else {
        // Without a usable controller class, the component is asked for the interface itself. Both
        // pointers may then lead to one object, each with its own reference.
        component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    }
    if (controller == nullptr) {
        return;
    }
    controller->setComponentHandler(&componentHandler);
    controller->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&midiMapping));
    controller->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&unitInfo));
    // The controller starts from the component's state, as hosts make it.
    if (separateController) {
        MemoryStream stream;
        if (component->getState(&stream) == kResultOk) {
            // getState leaves the position after the last byte written, so without the rewind the
            // controller would read nothing.
            stream.rewind();
            controller->setComponentState(&stream);
        }
    }
}

PluginInstance::~PluginInstance() {
    // Processing must be off before the interfaces it is switched through are released. All
    // references go back in this body, while the host application and the component handler, being
    // members, still exist.
    stop();
    if (midiMapping != nullptr) {
        midiMapping->release();
    }
    if (unitInfo != nullptr) {
        unitInfo->release();
    }
    if (controller != nullptr) {
        // Takes the handler away from the controller before the handler is destroyed with this
        // object.
        controller->setComponentHandler(nullptr);
        // A controller that is the component itself is terminated once, through the component
        // below.
        if (separateController) {
            controller->terminate();
        }
        controller->release();
    }
    if (processor != nullptr) {
        processor->release();
    }
    if (component != nullptr) {
        component->terminate();
        component->release();
    }
}

bool PluginInstance::activateAllBuses() {
    bool all = true;
    for (MediaType type : {kAudio, kEvent}) {
        for (BusDirection direction : {kInput, kOutput}) {
            for (int32 bus = 0; bus < component->getBusCount(type, direction); ++bus) {
                // The call stands before "&& all" so that one refused bus doesn't stop the others
                // from being activated.
                all = component->activateBus(type, direction, bus, true) == kResultOk && all;
            }
        }
    }
    return all;
}

bool PluginInstance::start(double sampleRate, int32_t maxBlock, SpeakerArrangement arrangement) {
    SpeakerArrangement input = arrangement;
    SpeakerArrangement output = arrangement;
    const int32 outputs = component->getBusCount(kAudio, kOutput);
    // The output count comes from the component, so an effect without audio outputs is offered an
    // arrangement for its input only.
    if (processor->setBusArrangements(&input, 1, &output, outputs) != kResultOk) {
        return false;
    }
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    // Arrangement, buses and setup come before setActive, because VST 3 allows setupProcessing
    // only while the component is inactive.
    if (!activateAllBuses() || processor->setupProcessing(setup) != kResultOk ||
        component->setActive(true) != kResultOk) {
        return false;
    }
    // Recorded at once, so that stop() deactivates the component even if switching processing on
    // fails next.
    active_ = true;
    processing_ = processor->setProcessing(true) == kResultOk;
    return processing_;
}

// Undoes start() in reverse order. The flags make a second call harmless, which the destructor
// relies on after a test has stopped the instance itself.
void PluginInstance::stop() {
    if (processing_) {
        processor->setProcessing(false);
        processing_ = false;
    }
    if (active_) {
        component->setActive(false);
        active_ = false;
    }
}

tresult PluginInstance::process(const std::vector<float>& samples, int32_t block,
                                int32_t channels) {
    // A copy, because the bus buffers take pointers to non-const samples.
    std::vector<float> input = samples;
    // Filled with 1.0 once, before the first block, so an output that the plug-in leaves unwritten
    // there fails the silence check.
    std::vector<std::vector<float>> outputs(static_cast<size_t>(channels),
                                            std::vector<float>(static_cast<size_t>(block), 1.0f));
    std::vector<float*> inputPointers(static_cast<size_t>(channels));
    std::vector<float*> outputPointers(static_cast<size_t>(channels));
    for (int32 c = 0; c < channels; ++c) {
        outputPointers[static_cast<size_t>(c)] = outputs[static_cast<size_t>(c)].data();
    }
    AudioBusBuffers inputBus;
    AudioBusBuffers outputBus;
    inputBus.numChannels = channels;
    inputBus.channelBuffers32 = inputPointers.data();
    outputBus.numChannels = channels;
    outputBus.channelBuffers32 = outputPointers.data();

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = 1;
    data.numOutputs = component->getBusCount(kAudio, kOutput) > 0 ? 1 : 0;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges_;
    data.inputEvents = &inputEvents;
    data.outputEvents = &outputEvents_;

    // With 700 samples and a block of 300 the loop runs 300, 300 and 100 frames. Being a do loop,
    // it also runs once with 0 frames for empty input, which delivers waiting parameter changes
    // and events without audio.
    size_t start = 0;
    do {
        const auto frames = static_cast<int32>(std::min<size_t>(
            static_cast<size_t>(block), input.size() - std::min(start, input.size())));
        for (int32 c = 0; c < channels; ++c) {
            inputPointers[static_cast<size_t>(c)] = input.data() + start;
        }
        data.numSamples = frames;
        outputEvents_.clear();
        outputChanges_.clear();
        // Read right before and after the plug-in's call, so that the allocations of this harness
        // stay out of the sum.
        const size_t heapBefore = heapOperations != nullptr ? heapOperations() : 0;
        const tresult result = processor->process(data);
        if (heapOperations != nullptr) {
            heapOperationsInProcess += heapOperations() - heapBefore;
        }
        // Cleared even when the call failed, so each change or event is delivered to one block
        // only.
        inputChanges.clear();
        inputEvents.clear();
        if (result != kResultOk) {
            return result;
        }
        for (const auto& channel : outputs) {
            if (std::any_of(channel.begin(), channel.begin() + frames,
                            [](float s) { return s != 0.0f; })) {
                ADD_FAILURE() << "the output is not silent";
                return kResultFalse;
            }
        }
        // The count still holds the samples before this block: in the second block of 300, an
        // event at offset 5 is stamped 305. It must be raised only after collecting.
        collect(processed_);
        processed_ += frames;
        start += static_cast<size_t>(frames);
    } while (start < input.size());
    return kResultOk;
}

void PluginInstance::collect(int64_t blockStart) {
    for (const Event& event : outputEvents_) {
        if (const auto bytes = midiBytesOf(event)) {
            midi_.push_back({blockStart + event.sampleOffset, *bytes});
        } else {
            ++foreign_;
        }
    }
    // Within a block the changes come grouped by parameter queue, so their stamps need not rise
    // from one to the next.
    for (const ParameterChanges::Change& change : outputChanges_.changes()) {
        changes_.push_back({blockStart + change.offset, change.id, change.value});
    }
}

std::vector<StampedMidi> PluginInstance::takeMidi() {
    // Hands over the messages and leaves the list empty, so the next call returns only what came
    // later.
    return std::exchange(midi_, {});
}

std::vector<StampedChange> PluginInstance::takeChanges() {
    return std::exchange(changes_, {});
}

std::string PluginInstance::text(ParamID id, double normalized) {
    String128 text{};
    if (controller->getParamStringByValue(id, normalized, text) != kResultOk) {
        return "(refused)";
    }
    return vst3_text::narrow(text);
}

std::vector<ParameterInfo> PluginInstance::parameters() {
    std::vector<ParameterInfo> all;
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk) {
            all.push_back(info);
        }
    }
    return all;
}

std::optional<ParameterInfo> PluginInstance::parameterWith(int32_t flag) {
    for (const ParameterInfo& info : parameters()) {
        // Matches if any bit of the flag is set, and the first such parameter wins.
        if ((info.flags & flag) != 0) {
            return info;
        }
    }
    return std::nullopt;
}

ParamID PluginInstance::programParameter() {
    const auto info = parameterWith(ParameterInfo::kIsProgramChange);
    EXPECT_TRUE(info.has_value()) << "no program-change parameter";
    return info ? info->id : kNoParamId;
}

ParamID PluginInstance::controllerParameter(int16_t number) {
    ParamID id = kNoParamId;
    // Asks for bus 0, channel 0. The null check comes first, so a plug-in without MIDI mapping
    // fails the expectation instead of crashing, and kNoParamId is returned.
    EXPECT_TRUE(midiMapping != nullptr &&
                midiMapping->getMidiControllerAssignment(0, 0, number, id) == kResultTrue)
        << "controller " << number << " is assigned to no parameter";
    return id;
}

std::vector<uint8_t> PluginInstance::state() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) {
        ADD_FAILURE() << "getState refused";
    }
    return stream.bytes();
}

tresult PluginInstance::restore(const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    const tresult result = component->setState(&stream);
    // The controller follows only a state that the component accepted. The component has read the
    // stream by then, hence the rewind, and the result is the component's answer alone.
    if (result == kResultOk && separateController) {
        stream.rewind();
        controller->setComponentState(&stream);
    }
    return result;
}

} // namespace vst3_test
