/*
 * Draws random samples, parameters, MIDI bytes and event lists in which valid and invalid values
 * are mixed by fixed odds. The draws come from the caller's generator, so the same state and the
 * same order of calls repeat the same input. HostEventList keeps the event records itself: each
 * add function takes the record at the next list position, clears it and fills it in, and
 * fillRandomly builds a whole list from these.
 */
#include "torture/hostile_input.h"

#include <algorithm>

namespace torture {

namespace {

// Draws an int because uniform_int_distribution is not defined for uint8_t; low and high must lie
// in 0..255 or the cast wraps.
uint8_t randomByte(Random& random, int low = 0, int high = 255) {
    return static_cast<uint8_t>(uniform(random, low, high));
}

bool chance(Random& random, double probability) {
    return std::bernoulli_distribution(probability)(random);
}

float normalSample(Random& random) {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
}

float withRandomSign(float value, Random& random) {
    return chance(random, 0.5) ? value : -value;
}

float sampleOf(SampleKind kind, Random& random) {
    switch (kind) {
    case SampleKind::normal:
        return normalSample(random);
    case SampleKind::notANumber:
        return withRandomSign(std::numeric_limits<float>::quiet_NaN(), random);
    case SampleKind::infinite:
        return withRandomSign(std::numeric_limits<float>::infinity(), random);
    case SampleKind::denormal:
        // Multiples of the smallest denormal, 2^-149, up to 2^22 times it: 2^-127 at most, still
        // below the smallest normal float, 2^-126.
        return withRandomSign(std::numeric_limits<float>::denorm_min() *
                                  static_cast<float>(uniform(random, 1, 1 << 22)),
                              random);
    case SampleKind::huge:
        return withRandomSign(std::numeric_limits<float>::max() /
                                  static_cast<float>(uniform(random, 1, 1 << 20)),
                              random);
    case SampleKind::mixed:
        return chance(random, 0.5)
                   ? normalSample(random)
                   : kHostileValues[uniform<std::size_t>(random, 0, kHostileValues.size() - 1)];
    }
    return 0.0f;
}

// Controller numbers that set parameters, the one that resets the oscillator, and any other.
uint8_t randomController(Random& random) {
    if (chance(random, 0.1)) {
        return 123;
    }
    // Together with the branch above this gives 10 % controller 123, 63 % numbers from 0 to 34 and
    // 27 % any byte, also above 127.
    return chance(random, 0.7) ? randomByte(random, 0, 34) : randomByte(random);
}

} // namespace

const char* sampleKindName(SampleKind kind) {
    switch (kind) {
    case SampleKind::normal:
        return "normal";
    case SampleKind::notANumber:
        return "NaN";
    case SampleKind::infinite:
        return "infinite";
    case SampleKind::denormal:
        return "denormal";
    case SampleKind::huge:
        return "huge";
    case SampleKind::mixed:
        return "mixed";
    }
    return "";
}

std::vector<float> samplesOf(SampleKind kind, std::size_t frames, Random& random) {
    std::vector<float> samples(frames);
    std::generate(samples.begin(), samples.end(), [&] { return sampleOf(kind, random); });
    return samples;
}

float randomParameterValue(Random& random) {
    if (chance(random, 0.2)) {
        return kHostileValues[uniform<std::size_t>(random, 0, kHostileValues.size() - 1)];
    }
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
}

int32_t randomParameterIndex(Random& random) {
    // The wide range has 44 values, 9 of them outside 0 to 34, so about 2 % of all draws miss the
    // table.
    return chance(random, 0.1) ? uniform(random, -3, 40) : uniform(random, 0, 34);
}

std::array<uint8_t, 3> randomMidiBytes(Random& random) {
    const uint8_t channel = randomByte(random, 0, 15);
    const auto anyByte = [&] { return randomByte(random); };
    // On average two of five messages are control changes, one is a note-on, one a note-off and
    // one three arbitrary bytes, whose first may even lack the status bit.
    switch (uniform(random, 0, 4)) {
    case 0:
    case 1:
        return {static_cast<uint8_t>(0xB0 | channel), randomController(random), anyByte()};
    case 2:
        return {static_cast<uint8_t>(0x90 | (chance(random, 0.5) ? 0 : channel)), anyByte(),
                anyByte()};
    case 3:
        return {static_cast<uint8_t>(0x80 | channel), anyByte(), anyByte()};
    default:
        return {anyByte(), anyByte(), anyByte()};
    }
}

// append does not check for room, so no more than kCapacity events may be added between two
// clears.
void HostEventList::addMidi(const std::array<uint8_t, 3>& bytes, int32_t deltaFrames) {
    vst::VstMidiEvent& event = append(midi_);
    // Records are reused after clear, which resets only the count, so the fields of an earlier
    // event must be wiped.
    event = vst::VstMidiEvent{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof(vst::VstMidiEvent);
    event.deltaFrames = deltaFrames;
    std::copy(bytes.begin(), bytes.end(), event.midiData);
}

void HostEventList::addSysex(int32_t deltaFrames) {
    HostSysexEvent& event = append(sysex_);
    event = HostSysexEvent{};
    event.type = kSysexEventType;
    event.byteSize = sizeof(HostSysexEvent);
    event.deltaFrames = deltaFrames;
    // The length of the message in sysexDump_, from F0 to F7; the last two bytes of that array are
    // not part of it.
    event.dumpBytes = 6;
    event.sysexDump = sysexDump_.data();
}

void HostEventList::addForeign(int32_t type, int32_t deltaFrames) {
    vst::VstEvent& event = append(foreign_);
    event = vst::VstEvent{};
    event.type = type;
    event.byteSize = sizeof(vst::VstEvent);
    event.deltaFrames = deltaFrames;
    std::fill(std::begin(event.data), std::end(event.data), '\xFF');
}

void HostEventList::fillRandomly(Random& random, int32_t frames) {
    clear();
    const int32_t count = uniform(random, 0, kCapacity);
    for (int32_t i = 0; i < count; ++i) {
        // An empty block would make the range 0 to -1, which the distribution does not allow.
        // Offsets are drawn independently and not sorted, so they may run backwards within the
        // list.
        const int32_t deltaFrames = frames > 0 ? uniform(random, 0, frames - 1) : 0;
        // Of the 20 values one gives a system-exclusive event, one a foreign event and 18 give
        // MIDI.
        const int32_t kind = uniform(random, 0, 19);
        if (kind == 0) {
            addSysex(deltaFrames);
        } else if (kind == 1) {
            addForeign(
                kForeignEventTypes[uniform<std::size_t>(random, 0, kForeignEventTypes.size() - 1)],
                deltaFrames);
        } else {
            addMidi(randomMidiBytes(random), deltaFrames);
        }
    }
}

} // namespace torture
