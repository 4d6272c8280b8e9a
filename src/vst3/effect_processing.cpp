// The audio thread's side: the block's parameter changes and note events first, as the VST 2.x
// build takes what arrives before a block, then the audio, whose messages become output events
// at their samples and whose output value becomes the read-only parameter's points.
#include "vst3/event_translation.h"
#include "vst3/vst3_effect.h"

#include <algorithm>
#include <cmath>

namespace vst3_binding {

namespace {

// The audio of a block without an input bus: silence, in pieces of this many samples.
constexpr int32_t kSilenceLength = 256;
// Blocks can be longer than this array, so process feeds it repeatedly instead of allocating on
// the audio thread.
constexpr std::array<float, kSilenceLength> kSilence{};

// The engine takes a single channel: the first of the first bus, even when the input is stereo.
// Null makes process run on silence instead.
const float* firstChannel(const ProcessData& data) {
    if (data.numInputs < 1 || data.inputs == nullptr || data.inputs[0].numChannels < 1 ||
        data.inputs[0].channelBuffers32 == nullptr) {
        return nullptr;
    }
    return data.inputs[0].channelBuffers32[0];
}

// Only the final point of a queue counts. Its offset is ignored, so the value applies from the
// start of the block. An empty queue or a value that is not finite yields false.
bool lastPoint(IParamValueQueue& queue, ParamValue& value) {
    int32 offset = 0;
    const int32 points = queue.getPointCount();
    return points > 0 && queue.getPoint(points - 1, offset, value) == kResultOk &&
           std::isfinite(value);
}

} // namespace

tresult PLUGIN_API Vst3Effect::process(ProcessData& data) {
    if (!setUp_ || !active_ || data.symbolicSampleSize != kSample32) {
        return kNotInitialized;
    }
    const int32 frames = std::max<int32>(data.numSamples, 0);
    // The host's lists are valid for this call only, so both pointers are kept for send and
    // addOutputPoint and cleared before returning.
    blockEvents_ = data.outputEvents;
    blockChanges_ = data.outputParameterChanges;
    lastMessageOffset_ = 0;

    bool valuesMayHaveMoved = false;
    if (data.inputParameterChanges != nullptr) {
        valuesMayHaveMoved = applyChanges(*data.inputParameterChanges);
    }
    if (data.inputEvents != nullptr) {
        // takeEvents stands on the left on purpose: the other way round, a program change would
        // short-circuit the expression and the block's notes would be lost.
        valuesMayHaveMoved = takeEvents(*data.inputEvents) || valuesMayHaveMoved;
    }
    // A block without samples still applies changes and events, but pending notes-off wait for one
    // that has samples.
    if (frames > 0) {
        sendPendingNotesOff();
        if (const float* input = firstChannel(data)) {
            audio_.process(input, frames, *this);
        } else {
            for (int32 done = 0; done < frames; done += kSilenceLength) {
                // Message offsets count from the start of a piece, and send adds this to make them
                // count from the block. 600 frames run as pieces of 256, 256 and 88 starting at 0,
                // 256 and 512.
                pieceStart_ = done;
                audio_.process(kSilence.data(), std::min(kSilenceLength, frames - done), *this);
            }
            // Blocks with real input never set this, so a leftover start would shift their
            // messages.
            pieceStart_ = 0;
        }
    }
    // Plain parameter changes came from the host and need no answer; a program or a note can move
    // values the host has not seen.
    if (valuesMayHaveMoved) {
        reportChangedValues();
    }
    // Must follow the audio: a host may pass the same buffers for input and output, and clearing
    // them earlier would erase the input.
    writeSilence(data, frames);
    blockEvents_ = nullptr;
    blockChanges_ = nullptr;
    return kResultOk;
}

bool Vst3Effect::applyChanges(IParameterChanges& changes) {
    bool programChanged = false;
    const int32 count = changes.getParameterCount();
    // A program first, so that the values of the same block land on it.
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes.getParameterData(i);
        ParamValue value = 0.0;
        if (queue != nullptr && queue->getParameterId() == kProgramParameter &&
            lastPoint(*queue, value)) {
            audio_.setProgram(programOf(value));
            programChanged = true;
        }
    }
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes.getParameterData(i);
        ParamValue value = 0.0;
        if (queue == nullptr || !lastPoint(*queue, value)) {
            continue;
        }
        const ParamID id = queue->getParameterId();
        if (id == kController123Parameter) {
            // Any finite point triggers this, whatever its value, 0 included.
            audio_.handleMidiMessage(kControlChange, kAllNotesOffController, 0);
        } else if (id < static_cast<ParamID>(EffectCore::kMaxParameters) &&
                   settableRow(static_cast<int32_t>(id))) {
            hostValues_[id] = value;
            audio_.setParameter(static_cast<int32_t>(id), static_cast<float>(value));
        }
    }
    // Reports a program change only, as that is what can move values the host did not set itself.
    return programChanged;
}

bool Vst3Effect::takeEvents(IEventList& events) {
    bool taken = false;
    const int32 count = events.getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event event{};
        if (events.getEvent(i, event) != kResultOk) {
            continue;
        }
        // Events without a MIDI counterpart are skipped and do not count as taken.
        if (const auto message = vst3_events::inputMessage(event)) {
            audio_.handleMidiMessage(message->status, message->data1, message->data2);
            taken = true;
        }
    }
    return taken;
}

// What the block's program or notes changed of the values the host shows goes back to it.
void Vst3Effect::reportChangedValues() {
    for (int32_t i = 0; i < parameterCount_; ++i) {
        const Slot& slot = slots_[static_cast<size_t>(i)];
        // The output row is left out because setOutputValue reports it, at the offset it belongs
        // to.
        if (slot.row < 0 || slot.row == outputRow_) {
            continue;
        }
        const double value = audio_.getParameter(slot.row);
        Relaxed<double>& known = hostValues_[static_cast<size_t>(slot.row)];
        if (value != known) {
            known = value;
            addOutputPoint(slot.id, 0, value);
        }
    }
    const int32_t program = audio_.currentProgram();
    if (program != hostProgram_) {
        hostProgram_ = program;
        addOutputPoint(kProgramParameter, 0,
                       static_cast<double>(program) / (EffectCore::kProgramCount - 1));
    }
}

void Vst3Effect::addOutputPoint(ParamID id, int32 offset, ParamValue value) {
    if (blockChanges_ == nullptr) {
        return;
    }
    int32 index = 0;
    if (IParamValueQueue* queue = blockChanges_->addParameterData(id, index)) {
        queue->addPoint(offset, value, index);
    }
}

// Only counts the request; the messages go out with the next block that has samples. A failed
// exchange reloads pending, so the limit is tested again against the current count, and requests
// beyond kMostNotesOffBursts are dropped.
void Vst3Effect::sendAllNotesOff() {
    int32_t pending = notesOffPending_.load();
    while (pending < kMostNotesOffBursts &&
           !notesOffPending_.compare_exchange_weak(pending, pending + 1)) {
    }
}

void Vst3Effect::sendPendingNotesOff() {
    // Takes the whole count in one step; a request arriving during the loop is kept for the next
    // block.
    for (int32_t bursts = notesOffPending_.exchange(0); bursts > 0; --bursts) {
        for (int32_t channel = 0; channel < kMidiChannelCount; ++channel) {
            send(allNotesOffMessage(channel));
        }
    }
}

// The effect's result is its events, so every output channel is cleared.
void Vst3Effect::writeSilence(ProcessData& data, int32 frames) const {
    for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus) {
        AudioBusBuffers& buffers = data.outputs[bus];
        if (buffers.channelBuffers32 == nullptr) {
            continue;
        }
        for (int32 channel = 0; channel < buffers.numChannels; ++channel) {
            if (float* samples = buffers.channelBuffers32[channel]) {
                std::fill(samples, samples + frames, 0.0f);
            }
        }
        buffers.silenceFlags =
            buffers.numChannels >= 64 ? ~uint64{0} : (uint64{1} << buffers.numChannels) - 1;
    }
}

void Vst3Effect::send(const EngineMessage& message) {
    EngineMessage placed = message;
    placed.frameOffset += pieceStart_;
    // Recorded even when the host gave no event list, since setOutputValue places its point at the
    // latest message.
    lastMessageOffset_ = placed.frameOffset;
    if (blockEvents_ == nullptr) {
        return;
    }
    if (auto event = vst3_events::outputEvent(placed)) {
        blockEvents_->addEvent(*event);
    }
}

void Vst3Effect::setOutputValue(float value) {
    // Compares the raw value, before limiting, so a value the engine repeats adds no further
    // point.
    if (outputRow_ < 0 || value == reportedOutput_) {
        return;
    }
    reportedOutput_ = value;
    // The value sent can stray past 0..1 (the oscillator below the range's floor); a VST 3 host
    // takes normalised values only.
    const double normalised = std::clamp(double{value}, 0.0, 1.0);
    hostValues_[static_cast<size_t>(outputRow_)] = normalised;
    addOutputPoint(static_cast<ParamID>(outputRow_), lastMessageOffset_, normalised);
}

} // namespace vst3_binding
