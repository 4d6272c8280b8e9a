#include "engine/engine.h"

#include "lfo/lfo_block.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr uint8_t kNoChannel = 255;
// About where both forms of the follower's step cost the same: the branch won clearly on noise
// bursts, whose direction turns at 9 % of the samples, and lost by a third on steady noise, at
// 40 %. Changes only speed.
constexpr float kMostTurnsForABranch = 0.125f;
constexpr float kTurnAveragingFrames = 2048.0f;

// The per-sample factor that leaves 1 % of a step after `seconds`: 0.01^(1 / samples).
float envelopeCoefficient(double seconds, double sampleRate) {
    return static_cast<float>(std::pow(0.01, 1.0 / (seconds * sampleRate)));
}

// A whole count is below S exactly when it is below ceil(S), so the loop compares integers. A
// NaN interval lets every sample through, as the comparison with NaN would.
int32_t pacingInterval(float samplesPerMessage) {
    const double interval = std::ceil(double{samplesPerMessage});
    if (!(interval > 0.0)) {
        return 0;
    }
    return interval < INT32_MAX ? static_cast<int32_t>(interval) : INT32_MAX;
}

// trunc(value × steps) as a MIDI value: values below 0 (a negative range offset) and NaN give 0.
// The conversion truncates; the paced values it is given are at most 1.
constexpr int32_t truncatedSteps(float value, int32_t steps) {
    if (!(value >= 0.0f)) {
        return 0;
    }
    return std::min(static_cast<int32_t>(double{value} * steps), steps);
}

constexpr uint8_t dataByte(float value) {
    return static_cast<uint8_t>(truncatedSteps(value, 127));
}

// The least float whose data byte is at least `byte` (1 to 127). Neighbouring positive floats
// have neighbouring bit patterns.
constexpr float leastWithByte(int32_t byte) {
    auto bits = std::bit_cast<uint32_t>(static_cast<float>(byte / 127.0));
    while (dataByte(std::bit_cast<float>(bits)) >= byte) {
        --bits;
    }
    while (dataByte(std::bit_cast<float>(bits)) < byte) {
        ++bits;
    }
    return std::bit_cast<float>(bits);
}

// Where the paced values of each data byte begin: byte b from entry b up to entry b + 1. Values
// below 0 (and NaN) give byte 0, 1 gives the last.
constexpr std::array<float, 129> kByteStarts = [] {
    std::array<float, 129> starts{};
    starts.front() = -std::numeric_limits<float>::infinity();
    for (int32_t byte = 1; byte < 128; ++byte) {
        starts[static_cast<size_t>(byte)] = leastWithByte(byte);
    }
    starts.back() = std::numeric_limits<float>::infinity();
    return starts;
}();

} // namespace

void Engine::setAttackTime(double seconds, double sampleRate) noexcept {
    attackCoefficient_ = envelopeCoefficient(seconds, sampleRate);
}

void Engine::setDecayTime(double seconds, double sampleRate) noexcept {
    decayCoefficient_ = envelopeCoefficient(seconds, sampleRate);
}

void Engine::setSamplesPerMessage(float samples) noexcept {
    samplesPerMessage_ = samples;
    pacingInterval_ = pacingInterval(samples);
}

void Engine::setRange(float scale, float offset) noexcept {
    rangeScale_ = scale;
    rangeOffset_ = offset;
}

void Engine::setStatusMode(uint8_t mode) noexcept {
    emitter_ = &bound<&Engine::emitNothing>;
    statusMode_ = mode;
    if (mode == kControllerMode) {
        data1_ = controllerNumber_.load();
    } else if (mode == kNoteMode) {
        data2_ = velocity_.load();
    }
    // No channel equals this one, so the next channel is taken in full.
    channel_ = kNoChannel;
}

void Engine::setChannel(uint8_t channel) noexcept {
    channel_ = channel;
    rebuildStatusBytes();
    static constexpr std::array<Emitter, 5> kEmitters = {
        &bound<&Engine::emitController>,
        &bound<&Engine::emitProgramOrPressure>,
        &bound<&Engine::emitProgramOrPressure>,
        &bound<&Engine::emitPitchWheel>,
        &bound<&Engine::emitNote>,
    };
    const uint8_t mode = statusMode_;
    emitter_ = mode < kEmitters.size() ? kEmitters[mode] : &bound<&Engine::emitNothing>;
}

// The status byte is the kind of message in the high four bits and the channel in the low ones;
// note mode's note-offs have their own.
void Engine::rebuildStatusBytes() noexcept {
    const uint8_t channel = channel_;
    const uint8_t mode = statusMode_;
    if (mode >= kNoteMode) {
        status_ = static_cast<uint8_t>(kNoteOn + channel);
        noteOffStatus_ = static_cast<uint8_t>(kNoteOff + channel);
    } else {
        status_ = static_cast<uint8_t>(kControlChange + 16 * mode + channel);
    }
}

void Engine::setControllerNumber(uint8_t number) noexcept {
    controllerNumber_ = number;
    if (statusMode_ == kControllerMode) {
        data1_ = number;
    }
}

void Engine::setVelocity(uint8_t velocity) noexcept {
    velocity_ = velocity;
    if (statusMode_ == kNoteMode) {
        data2_ = velocity;
    }
}

void Engine::setScaleNote(int32_t pitchClass, bool on) noexcept {
    scaleMask_[pitchClass] = on ? 1 : 0;
}

std::array<uint8_t, 3> Engine::messageBytes() const noexcept {
    return {status_, data1_, data2_};
}

template <Engine::StepChoice choice>
[[gnu::always_inline]] inline void Engine::processSample(float sample, float oscillator,
                                                         const BlockSettings& settings,
                                                         FollowerState& state, MessageSink& sink) {
    // The likely and unlikely marks lay the usual path out straight, so that a sample takes no
    // branch but the loop's own: on noise bursts, a branch taken on every sample left the
    // direction's branch worse predicted, at a fifth more time per sample.
    float level = std::fabs(sample);
    // A NaN or infinite sample would leave the envelope NaN for good and end all conversion.
    if (!(level <= FLT_MAX)) [[unlikely]] {
        level = 0.0f;
    }
    // The step is (envelope - a) x attack while the input rises above the envelope, else
    // (envelope - a) x decay. Rising means a negative difference, so with the smaller coefficient
    // on attack the rising step is the larger of the two products and the falling one too, and
    // the other way round; rounding keeps that order. Taking the larger or the smaller needs no
    // branch on the direction, at the cost of one more step on the envelope's dependency chain; a
    // branch costs nothing there while it is predicted, and a pipeline refill whenever not.
    const double difference = double{state.envelope} - level;
    double step = 0.0;
    if constexpr (choice == StepChoice::larger) {
        step = std::max(difference * settings.attack, difference * settings.decay);
    } else if constexpr (choice == StepChoice::smaller) {
        step = std::min(difference * settings.attack, difference * settings.decay);
    } else {
        // A follower rises quickly and decays slowly: it falls on most samples.
        double coefficient = settings.decay;
        if (level > state.envelope) [[unlikely]] {
            coefficient = settings.attack;
        }
        step = difference * coefficient;
    }
    // The sign bit of the difference is the direction: counting its turns costs no branch.
    const auto rising = static_cast<uint32_t>(std::signbit(difference));
    state.turns += rising ^ state.rising;
    state.rising = rising;
    state.envelope = static_cast<float>(step + level);
    const float sum = static_cast<float>(double{state.envelope} + oscillator);
    if (state.sampleCounter < settings.pacingInterval) [[likely]] {
        ++state.sampleCounter;
        ++state.frameOffset;
        return;
    }
    float paced = static_cast<float>(double{sum} * settings.rangeScale + settings.rangeOffset);
    if (paced > 1.0f) {
        paced = 1.0f;
    }
    // An emitter that sends restarts the count; one that does not leaves it, so the next sample
    // tries again, unless its value is one the emitter has refused already.
    const bool refused = paced >= refusal_.low && paced < refusal_.high;
    if (!refused && emitter_.load()(*this, paced, Emission{sink, state.frameOffset})) {
        sink.setOutputValue(paced);
        state.sampleCounter = 0;
    }
    ++state.frameOffset;
}

void Engine::process(const float* input, int32_t frames, MessageSink& sink) noexcept {
    if (bypass_ || frames <= 0) {
        return;
    }
    const double attack = attackCoefficient_;
    const double decay = decayCoefficient_;
    // A product of 0 and an infinite coefficient has no value, and the larger or smaller of it
    // would not be the step that the direction picks. Otherwise both forms give the same step, and
    // the faster one is taken: the branch on the direction while it turns seldom enough to be
    // predicted, as on smooth input and on hits that die away, the larger or smaller where it
    // turns at random, as in steady noise.
    const bool finite = std::isfinite(attack) && std::isfinite(decay);
    const bool predictable = turnShare_ < kMostTurnsForABranch;
    const StepChoice choice = !finite || predictable ? StepChoice::byDirection
                              : attack <= decay      ? StepChoice::larger
                                                     : StepChoice::smaller;
    const BlockSettings settings{attack, decay, pacingInterval_, rangeScale_, rangeOffset_};
    // Refusals last one block: the note settings that decide them may change between blocks.
    refusal_ = kNoRefusal;
    FollowerState done{};
    switch (choice) {
    case StepChoice::larger:
        done = runBlock<StepChoice::larger>(input, frames, settings, sink);
        break;
    case StepChoice::smaller:
        done = runBlock<StepChoice::smaller>(input, frames, settings, sink);
        break;
    case StepChoice::byDirection:
        done = runBlock<StepChoice::byDirection>(input, frames, settings, sink);
        break;
    }
    envelope_ = done.envelope;
    sampleCounter_ = done.sampleCounter;
    rising_ = done.rising;
    // Averaged over some blocks: a single block may catch a hit's onset or its quiet tail alone.
    const float weight = std::min(1.0f, static_cast<float>(frames) / kTurnAveragingFrames);
    turnShare_ +=
        (static_cast<float>(done.turns) / static_cast<float>(frames) - turnShare_) * weight;
}

// The oscillator advances exactly once for every sample, inside one loop with the follower.
template <Engine::StepChoice choice>
Engine::FollowerState Engine::runBlock(const float* input, int32_t frames,
                                       const BlockSettings& settings, MessageSink& sink) {
    return oscillator_
        .forEachSample(
            frames,
            BlockLoop<choice>{
                *this, sink, input, settings, {envelope_, sampleCounter_, 0, rising_, 0}})
        .state;
}

void Engine::sendMessage(const Emission& emission) {
    emission.sink.send({status_, data1_, data2_, emission.frameOffset});
}

bool Engine::emitNothing(float, const Emission&) {
    return false;
}

bool Engine::emitController(float value, const Emission& emission) {
    data2_ = dataByte(value);
    sendMessage(emission);
    return true;
}

bool Engine::emitProgramOrPressure(float value, const Emission& emission) {
    data1_ = dataByte(value);
    sendMessage(emission);
    return true;
}

// data 2 carries the top seven of the fifteen bits, data 1 the seven below them, so that the two
// bytes form the usual 14-bit wheel position.
bool Engine::emitPitchWheel(float value, const Emission& emission) {
    const int32_t wheel = truncatedSteps(value, 32767);
    data2_ = static_cast<uint8_t>(wheel >> 8);
    data1_ = static_cast<uint8_t>((wheel >> 1) & 0x7F);
    sendMessage(emission);
    return true;
}

// Each new note ends the one sounded polyphony + 1 notes before it; a repeated note or one whose
// pitch class is off sends nothing and lets the next sample try again.
bool Engine::emitNote(float value, const Emission& emission) {
    const uint8_t note = dataByte(value);
    // A shift past either end of the keyboard plays its last key.
    const auto shifted = static_cast<uint8_t>(std::clamp(note + shift_.load(), 0, 127));
    if (shifted == lastNote_ || scaleMask_[note % kPitchClassCount] == 0) {
        // Every value of the same data byte is refused alike until a note goes out.
        refusal_ = {kByteStarts[note], kByteStarts[note + 1u]};
        return false;
    }
    refusal_ = kNoRefusal;
    emission.sink.send({noteOffStatus_, heldNotes_[ringIndex_], 0, emission.frameOffset});
    lastNote_ = shifted;
    if (shifted >= noteThreshold_) {
        data1_ = shifted;
        heldNotes_[ringIndex_] = shifted;
        ringIndex_ = static_cast<uint8_t>(ringIndex_ + 1);
        if (ringIndex_ > polyphony_) {
            ringIndex_ = 0;
        }
        sendMessage(emission);
    }
    return true;
}
