// The component: identity towards the host, buses, activation, the processing setup and the
// saved state.
#include "parameters/copy_text.h"
#include "vst3/state_stream.h"
#include "vst3/vst3_effect.h"
#include "vst3_interfaces/text_utf16.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <cmath>
#include <cstring>

namespace vst3_binding {

namespace {

enum Bus : int32 { kMainBus = 0 };

// Mono and stereo are the arrangements setBusArrangements takes, and input and output are checked
// separately, so a mono input beside a stereo output passes.
bool acceptedArrangement(SpeakerArrangement arrangement) {
    return arrangement == SpeakerArr::kMono || arrangement == SpeakerArr::kStereo;
}

// The state as the stream gives it, as far as it goes.
class StreamSource final : public vst3_state::ByteSource {
public:
    explicit StreamSource(IBStream& stream) : stream_(stream) {}
    // A read that delivers fewer bytes than asked counts as a failure even when the stream reports
    // success, so a truncated state is not taken for a whole one. A size of 0 succeeds without
    // touching the stream.
    bool take(void* bytes, int32_t size) override {
        int32 done = 0;
        return size == 0 || (stream_.read(bytes, size, &done) == kResultOk && done == size);
    }

private:
    IBStream& stream_;
};

} // namespace

// Two devices are created: audio_ is the one that is played and saved, while probe_ exists to
// render parameter texts without disturbing it. The loop then sorts the table's rows into slots.
// With four rows, of which row 1 opens a device and row 3 is output-only, the slots are rows 0, 2
// and 3, then the program and controller 123, and storedRows_ is {0, 2}.
Vst3Effect::Vst3Effect(const Vst3Device& device)
    : device_(device), audioDevice_(device.create(), {device.destroy}),
      probeDevice_(device.create(), {device.destroy}), audio_(*audioDevice_, *this, 0),
      probe_(*probeDevice_, silent_, 0), inputArrangement_(SpeakerArr::kStereo),
      outputArrangement_(SpeakerArr::kStereo) {
    const ParameterTableView table = audio_.table();
    for (int32_t row = 0; row < table.size(); ++row) {
        if (table[row].has(kOpensDevice)) {
            continue;
        }
        // The id given to the host is the row number, not the slot's position, so skipped rows
        // leave gaps in the ids, and a row's id does not depend on which rows before it are
        // skipped.
        slots_[static_cast<size_t>(parameterCount_++)] = {static_cast<ParamID>(row), row};
        // The output-only row gets a slot, so the host can see it, but stays out of storedRows_
        // and therefore out of the saved state.
        if (table[row].has(kOutputOnly)) {
            outputRow_ = row;
        } else {
            storedRows_[static_cast<size_t>(storedRowCount_++)] = row;
        }
    }
    // Row -1 marks a slot without a table row; code that indexes the table or hostValues_ through
    // a slot has to rule it out first.
    slots_[static_cast<size_t>(parameterCount_++)] = {kProgramParameter, -1};
    slots_[static_cast<size_t>(parameterCount_++)] = {kController123Parameter, -1};
}

Vst3Effect::~Vst3Effect() {
    // Gives back the reference that setComponentHandler took.
    if (handler_ != nullptr) {
        handler_->release();
    }
}

void* Vst3Effect::otherInterface(const TUID wanted) {
    if (FUnknownPrivate::iidEqual(wanted, IPluginBase::iid)) {
        // IPluginBase can be reached through both the component and the controller interface, so
        // the cast goes by way of IComponent to name one of the two bases.
        return static_cast<IPluginBase*>(static_cast<IComponent*>(this));
    }
    return nullptr;
}

tresult PLUGIN_API Vst3Effect::initialize(FUnknown*) {
    // A second call without terminate in between is refused, so the devices are not started twice
    // over.
    if (initialized_) {
        return kResultFalse;
    }
    initialized_ = true;
    audio_.start();
    probe_.start();
    // Must follow the start of audio_, from which the host's view of the values is copied.
    rememberHostValues();
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::terminate() {
    initialized_ = false;
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getControllerClassId(TUID) {
    // The component is its own controller.
    return kResultFalse;
}

tresult PLUGIN_API Vst3Effect::setIoMode(IoMode) {
    return kResultOk;
}

int32 PLUGIN_API Vst3Effect::getBusCount(MediaType type, BusDirection direction) {
    // Other methods use this count as their test for a valid type and direction, so anything but
    // audio or event, input or output yields 0 and is refused there.
    return (type == kAudio || type == kEvent) && (direction == kInput || direction == kOutput) ? 1
                                                                                               : 0;
}

tresult PLUGIN_API Vst3Effect::getBusInfo(MediaType type, BusDirection direction, int32 index,
                                          BusInfo& bus) {
    if (index != kMainBus || getBusCount(type, direction) == 0) {
        return kInvalidArgument;
    }
    bus.mediaType = type;
    bus.direction = direction;
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    if (type == kAudio) {
        // The channel count follows the arrangement last accepted by setBusArrangements; it is
        // stereo until then.
        bus.channelCount = SpeakerArr::getChannelCount(direction == kInput ? inputArrangement_
                                                                           : outputArrangement_);
        vst3_text::widen(direction == kInput ? "Input" : "Output", bus.name);
    } else {
        bus.channelCount = kMidiChannelCount;
        vst3_text::widen(direction == kInput ? "MIDI In" : "MIDI Out", bus.name);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

tresult PLUGIN_API Vst3Effect::activateBus(MediaType type, BusDirection direction, int32 index,
                                           TBool) {
    // Only the bus is checked. The requested state is not recorded, so process does not depend on
    // it.
    return index == kMainBus && getBusCount(type, direction) == 1 ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Vst3Effect::setActive(TBool state) {
    // Resumes only on the change from inactive to active; repeating an activation does nothing
    // more. It happens before active_ is set, and process refuses to run until then.
    if (state && !active_) {
        // Whatever follows the sample rate catches up with the one of the setup.
        audio_.resume();
    }
    active_ = state != 0;
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::setBusArrangements(SpeakerArrangement* inputs, int32 inputCount,
                                                  SpeakerArrangement* outputs, int32 outputCount) {
    // Both directions are checked before either is stored, so a refusal leaves the previous pair
    // intact. While active, the arrangements are fixed.
    if (active_ || inputCount != 1 || outputCount != 1 || inputs == nullptr || outputs == nullptr ||
        !acceptedArrangement(inputs[0]) || !acceptedArrangement(outputs[0])) {
        return kResultFalse;
    }
    inputArrangement_ = inputs[0];
    outputArrangement_ = outputs[0];
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::getBusArrangement(BusDirection direction, int32 index,
                                                 SpeakerArrangement& arrangement) {
    if (index != kMainBus || (direction != kInput && direction != kOutput)) {
        return kInvalidArgument;
    }
    arrangement = direction == kInput ? inputArrangement_ : outputArrangement_;
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3Effect::setupProcessing(ProcessSetup& setup) {
    // The finite test is needed beside the comparison with 0: a NaN rate compares false there and
    // would otherwise get through. A maximum block size of 0 is accepted.
    if (active_ || setup.symbolicSampleSize != kSample32 || !std::isfinite(setup.sampleRate) ||
        setup.sampleRate <= 0.0 || setup.maxSamplesPerBlock < 0) {
        return kResultFalse;
    }
    // The controller's conversions between normalised, plain and written values use this rate too.
    sampleRate_ = setup.sampleRate;
    setUp_ = true;
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::setProcessing(TBool state) {
    // Stopping is accepted at any time; starting needs a successful setupProcessing and an active
    // component. Nothing is stored, as process checks the same two flags itself.
    return !state || (setUp_ && active_) ? kResultOk : kResultFalse;
}

// Gathers every program into one bank. Values are packed in the order of storedRows_, not by row
// number: with storedRows_ {0, 2}, values[1] holds row 2. setState unpacks by the same order, so
// changing which rows are stored, or their order, changes what existing states mean.
std::vector<uint8_t> Vst3Effect::stateBytes() const {
    vst3_state::Bank bank;
    bank.currentProgram = static_cast<uint32_t>(audio_.currentProgram());
    for (int32_t p = 0; p < EffectCore::kProgramCount; ++p) {
        vst3_state::Program& program = bank.programs[static_cast<size_t>(p)];
        for (int32_t i = 0; i < storedRowCount_; ++i) {
            program.values[static_cast<size_t>(i)] =
                audio_.program(p).values[static_cast<size_t>(storedRows_[static_cast<size_t>(i)])];
        }
        copyText(program.name.data(), audio_.program(p).name, vst3_state::kNameLimit);
    }
    return vst3_state::write(device_.identity.stateTag, storedRowCount_, bank);
}

tresult PLUGIN_API Vst3Effect::getState(IBStream* state) {
    if (state == nullptr) {
        return kInvalidArgument;
    }
    // Not const, because the stream's write takes a pointer to non-const bytes.
    std::vector<uint8_t> bytes = stateBytes();
    int32 written = 0;
    const auto size = static_cast<int32>(bytes.size());
    // A partial write is reported as a failure, since the host would otherwise keep a state that
    // cannot be read back.
    return state->write(bytes.data(), size, &written) == kResultOk && written == size
               ? kResultOk
               : kResultFalse;
}

// Writes the values into the current program of audio_ itself, then returns the whole bank. The
// span is indexed by row number, so entries for rows that are not stored are passed over, and rows
// beyond its end keep the value they had.
std::vector<uint8_t> Vst3Effect::presetState(std::span<const float> values, const char* name) {
    for (int32_t i = 0; i < storedRowCount_; ++i) {
        const auto row = static_cast<size_t>(storedRows_[static_cast<size_t>(i)]);
        if (row < values.size()) {
            audio_.setParameter(static_cast<int32_t>(row), values[row]);
        }
    }
    audio_.setProgramName(name);
    return stateBytes();
}

tresult PLUGIN_API Vst3Effect::setState(IBStream* state) {
    if (state == nullptr) {
        return kInvalidArgument;
    }
    StreamSource source(*state);
    // The whole bank is read before anything is applied, so a stream that fails to parse leaves
    // the effect as it was.
    const auto bank = vst3_state::read(device_.identity.stateTag, storedRowCount_, source);
    if (!bank) {
        return kResultFalse;
    }
    // Each program takes its values as the host would give them, selected in turn.
    for (int32_t p = 0; p < EffectCore::kProgramCount; ++p) {
        const vst3_state::Program& program = bank->programs[static_cast<size_t>(p)];
        // setParameter and setProgramName act on the selected program, so the selection has to
        // come first.
        audio_.setProgram(p);
        for (int32_t i = 0; i < storedRowCount_; ++i) {
            audio_.setParameter(storedRows_[static_cast<size_t>(i)],
                                program.values[static_cast<size_t>(i)]);
        }
        audio_.setProgramName(program.name.data());
    }
    // The loop leaves the last program selected; this restores the saved selection.
    audio_.setProgram(static_cast<int32_t>(bank->currentProgram));
    // Without this the controller side would go on giving the host the values from before the
    // load.
    rememberHostValues();
    return kResultOk;
}

tresult PLUGIN_API Vst3Effect::setComponentState(IBStream* state) {
    if (state == nullptr) {
        return kInvalidArgument;
    }
    // The component is this object: its state is already in effect, and the stream need only be
    // a valid one.
    StreamSource source(*state);
    if (!vst3_state::read(device_.identity.stateTag, storedRowCount_, source)) {
        return kResultFalse;
    }
    // The host's view is refreshed from audio_, not from the stream just read.
    rememberHostValues();
    return kResultOk;
}

std::vector<uint8_t> presetComponentState(const Vst3Device& device, std::span<const float> values,
                                          const char* name) {
    // A temporary effect does the work, so the preset is built by the same code that saves a live
    // state. It is reference-counted, hence release instead of delete, and the returned bytes do
    // not depend on it.
    auto* effect = new Vst3Effect(device);
    effect->initialize(nullptr);
    std::vector<uint8_t> state = effect->presetState(values, name);
    effect->terminate();
    effect->release();
    return state;
}

} // namespace vst3_binding
