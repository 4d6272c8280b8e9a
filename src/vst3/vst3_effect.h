// One instance of a device as a VST 3 plug-in: a single component that is its own edit
// controller, over the effect core. Everything here translates: the buses, the processing setup
// and the blocks of audio, parameter changes (taken at the start of their block), note events in
// and MIDI events out, the program list, the MIDI-controller assignment and the saved state.
//
// Two cores serve the instance. The audio core is the effect: process, the host's parameter
// changes, programs and the saved state reach it. The probe core serves the controller's texts
// of values the effect does not hold: it takes the host's values and then the one in question,
// and nothing it does leaves it.
//
// Threads: process, and the parameter changes and events it carries, on the audio thread; every
// other call on the host's other threads. The controller's values are Relaxed; the probe core is
// used under a lock that the audio thread never takes.
#pragma once

#include "core/effect_core.h"
#include "vst3/vst3_device.h"
#include "vst3_interfaces/com_object.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace vst3_binding {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Parameters of the binding's own, beyond the table's rows (whose IDs are their indices).
inline constexpr ParamID kProgramParameter = 1000;
// Controller 123 reaches the device through it, as hosts deliver controllers to VST 3 plug-ins.
inline constexpr ParamID kController123Parameter = 1001;
inline constexpr ProgramListID kProgramList = 1;

class Vst3Effect final : public vst3_com::ComObject<IComponent, IAudioProcessor, IEditController,
                                                    IMidiMapping, IUnitInfo>,
                         private EffectOutput,
                         private MessageSink {
public:
    explicit Vst3Effect(const Vst3Device& device);
    ~Vst3Effect() override;

    // IPluginBase, for the component and the controller alike.
    tresult PLUGIN_API initialize(FUnknown* context) override;
    tresult PLUGIN_API terminate() override;

    // IComponent.
    tresult PLUGIN_API getControllerClassId(TUID classId) override;
    tresult PLUGIN_API setIoMode(IoMode mode) override;
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection direction) override;
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection direction, int32 index,
                                  BusInfo& bus) override;
    tresult PLUGIN_API getRoutingInfo(RoutingInfo& in, RoutingInfo& out) override;
    tresult PLUGIN_API activateBus(MediaType type, BusDirection direction, int32 index,
                                   TBool state) override;
    tresult PLUGIN_API setActive(TBool state) override;
    // The component's state, and the controller's too: it keeps nothing of its own.
    tresult PLUGIN_API setState(IBStream* state) override;
    tresult PLUGIN_API getState(IBStream* state) override;
    // The state getState writes once the current program holds these host values (by row) and
    // this name: what a preset file of the device holds.
    std::vector<uint8_t> presetState(std::span<const float> values, const char* name);

    // IAudioProcessor.
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 inputCount,
                                          SpeakerArrangement* outputs, int32 outputCount) override;
    tresult PLUGIN_API getBusArrangement(BusDirection direction, int32 index,
                                         SpeakerArrangement& arrangement) override;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
    tresult PLUGIN_API setProcessing(TBool state) override;
    tresult PLUGIN_API process(ProcessData& data) override;
    uint32 PLUGIN_API getTailSamples() override { return kNoTail; }

    // IEditController.
    tresult PLUGIN_API setComponentState(IBStream* state) override;
    int32 PLUGIN_API getParameterCount() override { return parameterCount_; }
    tresult PLUGIN_API getParameterInfo(int32 index, ParameterInfo& info) override;
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue value, String128 text) override;
    tresult PLUGIN_API getParamValueByString(ParamID id, TChar* text, ParamValue& value) override;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue value) override;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plain) override;
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override;
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override;
    IPlugView* PLUGIN_API createView(FIDString) override { return nullptr; }

    // IMidiMapping.
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                   CtrlNumber controller, ParamID& id) override;

    // IUnitInfo: one unit with the program list.
    int32 PLUGIN_API getUnitCount() override { return 1; }
    tresult PLUGIN_API getUnitInfo(int32 index, UnitInfo& info) override;
    int32 PLUGIN_API getProgramListCount() override { return 1; }
    tresult PLUGIN_API getProgramListInfo(int32 index, ProgramListInfo& info) override;
    tresult PLUGIN_API getProgramName(ProgramListID list, int32 program, String128 name) override;
    tresult PLUGIN_API getProgramInfo(ProgramListID, int32, Vst::CString, String128) override {
        return kResultFalse;
    }
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult PLUGIN_API getProgramPitchName(ProgramListID, int32, int16, String128) override {
        return kResultFalse;
    }
    UnitID PLUGIN_API getSelectedUnit() override { return kRootUnitId; }
    tresult PLUGIN_API selectUnit(UnitID unit) override;
    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection direction, int32 busIndex,
                                    int32 channel, UnitID& unit) override;
    tresult PLUGIN_API setUnitProgramData(int32, int32, IBStream*) override { return kResultFalse; }

private:
    // IPluginBase is the base of two of the interfaces; it is the component's.
    void* otherInterface(const TUID wanted) override;

    // A parameter as the host sees it: a row of the table, or one of the binding's own.
    struct Slot {
        ParamID id;
        int32_t row;
    };
    const Slot* slotOf(ParamID id) const;
    bool settableRow(int32_t row) const;
    int32_t programOf(ParamValue value) const;
    void rememberHostValues();
    // True when the values the host shows may no longer be those in effect.
    bool applyChanges(IParameterChanges& changes);
    bool takeEvents(IEventList& events);
    void reportChangedValues();
    void addOutputPoint(ParamID id, int32 offset, ParamValue value);
    void sendPendingNotesOff();
    void writeSilence(ProcessData& data, int32 frames) const;
    std::vector<uint8_t> stateBytes() const;

    // EffectOutput, for the audio core.
    double sampleRate() const override { return sampleRate_; }
    // Each request is a burst of its own, as the VST 2.x build sends them; a few at most wait for
    // the next block.
    void sendAllNotesOff() override;
    // MessageSink: the audio core's messages of the current block.
    void send(const EngineMessage& message) override;
    void setOutputValue(float value) override;

    // The probe core's output goes nowhere.
    class SilentOutput final : public EffectOutput {
    public:
        explicit SilentOutput(const Vst3Effect& effect) : effect_(effect) {}
        double sampleRate() const override { return effect_.sampleRate_; }
        void sendAllNotesOff() override {}

    private:
        const Vst3Effect& effect_;
    };

    // A device the instance owns, ended the way its bundle makes it.
    struct DeviceEnd {
        void (*destroy)(Device*);
        void operator()(Device* device) const { destroy(device); }
    };
    using OwnedDevice = std::unique_ptr<Device, DeviceEnd>;

    const Vst3Device& device_;
    // Before the cores, which act on them, so that they outlive the cores.
    OwnedDevice audioDevice_;
    OwnedDevice probeDevice_;
    SilentOutput silent_{*this};
    EffectCore audio_;
    EffectCore probe_;
    std::mutex probeLock_;

    std::array<Slot, EffectCore::kMaxParameters + 2> slots_{};
    int32_t parameterCount_ = 0;
    int32_t outputRow_ = -1;
    // The rows a saved program holds, in table order.
    std::array<int32_t, EffectCore::kMaxParameters> storedRows_{};
    int32_t storedRowCount_ = 0;

    // The values as the host knows them, by row, and its program.
    std::array<Relaxed<double>, EffectCore::kMaxParameters> hostValues_{};
    Relaxed<int32_t> hostProgram_ = 0;

    Relaxed<double> sampleRate_ = 44100.0;
    Relaxed<SpeakerArrangement> inputArrangement_;
    Relaxed<SpeakerArrangement> outputArrangement_;
    bool initialized_ = false;
    Relaxed<bool> setUp_ = false;
    Relaxed<bool> active_ = false;
    static constexpr int32_t kMostNotesOffBursts = 4;
    std::atomic<int32_t> notesOffPending_ = 0;
    IComponentHandler* handler_ = nullptr;

    // The block being processed, on the audio thread.
    IEventList* blockEvents_ = nullptr;
    IParameterChanges* blockChanges_ = nullptr;
    int32_t lastMessageOffset_ = 0;
    // Where the piece of audio that the core processes starts in the block.
    int32_t pieceStart_ = 0;
    float reportedOutput_ = -1.0f;
};

// The component state of a preset of the device: a fresh instance's, with the current program
// holding the preset's host values (by row) and name.
std::vector<uint8_t> presetComponentState(const Vst3Device& device, std::span<const float> values,
                                          const char* name);

} // namespace vst3_binding
