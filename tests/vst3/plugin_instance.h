// One instance of the bundle's audio effect, driven as a VST 3 host drives one: the component made
// by the factory, its controller (its own class, or the component itself), the buses, the
// processing setup and blocks of audio, with every event and output parameter change the plug-in
// hands back stamped with the sample it names.
#pragma once

#include "vst3/host_objects.h"
#include "vst3/vst3_module.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vst3_test {

// The bundle of this build, loaded once for the whole test program.
Vst3Module& builtBundle();

// The class ID of the factory's first audio effect into `id`; false when it has none.
bool effectClassId(Steinberg::IPluginFactory& factory, Steinberg::TUID id);

using MidiBytes = std::array<uint8_t, 3>;

// An event or output parameter point at the sample it names, counted from the first processed
// sample of the instance.
struct StampedMidi {
    int64_t sample;
    MidiBytes bytes;
    bool operator==(const StampedMidi&) const = default;
};
void PrintTo(const StampedMidi& midi, std::ostream* out);
// Where two runs part, for a failure's message: empty when they are the same.
std::string firstDifference(const std::vector<StampedMidi>& got,
                            const std::vector<StampedMidi>& wanted);
struct StampedChange {
    int64_t sample;
    Steinberg::Vst::ParamID id;
    double value;
};

// The MIDI bytes that an output event stands for; empty for an event of another type.
std::optional<MidiBytes> midiBytesOf(const Steinberg::Vst::Event& event);

class PluginInstance {
public:
    // Created and initialized with the test host's application; `made()` tells whether it was.
    explicit PluginInstance(Vst3Module& module = builtBundle());
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    bool made() const { return processor != nullptr && controller != nullptr; }

    // Buses as hosts usually have them: the main audio input and output, the event buses.
    bool activateAllBuses();
    // Setup, activation and processing switched on, in the order hosts use.
    bool start(double sampleRate = 44100, int32_t maxBlock = 4096,
               Steinberg::Vst::SpeakerArrangement arrangement = Steinberg::Vst::SpeakerArr::kMono);
    void stop();

    // Parameter changes and events that the next block delivers.
    ParameterChanges inputChanges{64, 64};
    EventList inputEvents{512};

    // Runs `samples` in blocks of `block` (the last one shorter); every output event and output
    // parameter point is collected. `channels` input channels carry the same samples.
    Steinberg::tresult process(const std::vector<float>& samples, int32_t block,
                               int32_t channels = 1);
    std::vector<StampedMidi> takeMidi();
    std::vector<StampedChange> takeChanges();
    int64_t processedSamples() const { return processed_; }
    // Events of types that carry no MIDI, and events the output list could not take.
    int32_t foreignEvents() const { return foreign_; }
    int32_t refusedEvents() const { return outputEvents_.refused(); }
    // Set, it counts the heap operations of the whole program; process then adds up those made
    // inside the plug-in's process calls.
    size_t (*heapOperations)() noexcept = nullptr;
    size_t heapOperationsInProcess = 0;

    // A controller value through the controller, and its text.
    std::string text(Steinberg::Vst::ParamID id, double normalized);
    std::vector<Steinberg::Vst::ParameterInfo> parameters();
    std::optional<Steinberg::Vst::ParameterInfo> parameterWith(int32_t flag);
    // The program-change parameter, and the one that controller 123 is assigned to.
    Steinberg::Vst::ParamID programParameter();
    Steinberg::Vst::ParamID controllerParameter(int16_t number);

    // The component's state, as a host saves it; setState's answer for `bytes`.
    std::vector<uint8_t> state();
    Steinberg::tresult restore(const std::vector<uint8_t>& bytes);

    HostApplication hostApplication;
    ComponentHandler componentHandler;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IMidiMapping* midiMapping = nullptr;
    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    bool separateController = false;

private:
    void collect(int64_t blockStart);

    bool active_ = false;
    bool processing_ = false;
    int64_t processed_ = 0;
    int32_t foreign_ = 0;
    // A message on every sample of the longest block, and all-notes-off.
    EventList outputEvents_{32768};
    ParameterChanges outputChanges_{64, 4096};
    std::vector<StampedMidi> midi_;
    std::vector<StampedChange> changes_;
};

} // namespace vst3_test
