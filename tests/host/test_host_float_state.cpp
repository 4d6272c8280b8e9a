// Hosts run their threads in floating-point states of their own: rounding downward or toward
// zero for their DSP, the x87 unit at 53 bits or left at 24 by a graphics library, exceptions
// unmasked to find faults. The same session (values set, every read-back and text, the MIDI of
// a processed signal in every status mode) must give the same results in each of them as in the
// default state, and the host must find its own state again after every call.
#include "converter/parameter.h"
#include "host/host_helpers.h"

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace vorbel::test {
namespace {

#if defined(__i386__) || defined(__x86_64__)

constexpr unsigned int kSseRounding = 0x6000u;
// Invalid operation, division by zero and overflow: the exceptions a host unmasks to find faults.
constexpr unsigned int kSseFaultMasks = 0x0680u;
constexpr unsigned short kX87FaultMasks = 0x000Du;
constexpr unsigned short kX87Rounding = 0x0C00u;
constexpr unsigned short kX87Precision = 0x0300u;

unsigned short x87ControlWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}

void loadX87ControlWord(unsigned short word) {
    __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

// The rounding field of each register for a <cfenv> mode: both units use the same two-bit
// codes, nearest 00, downward 01, upward 10, toward zero 11.
unsigned int roundingCode(int mode) {
    switch (mode) {
    case FE_DOWNWARD:
        return 1;
    case FE_UPWARD:
        return 2;
    case FE_TOWARDZERO:
        return 3;
    default:
        return 0;
    }
}

// The precision control field of the x87 control word.
enum class X87Precision : unsigned short {
    unchanged = 0xFFFFu,
    single = 0x0000u, // 24 bits, as some graphics libraries leave it
    dual = 0x0200u,   // 53 bits, the default of programs that Microsoft's compiler builds
};

struct HostState {
    const char* name;
    int rounding;
    X87Precision precision;
    bool unmasksFaults = false;
};

// The state as a host puts its thread in it: fesetround sets the rounding of both the SSE unit
// and the x87 unit; the precision of the x87 unit has no <cfenv> call (MinGW's _controlfp does
// not offer it on 64-bit builds), so it is loaded directly. Both registers are read back, so
// that a runtime that set only one of them cannot make the test pass. Nothing that the test
// itself computes runs while the state is in force: every input is made beforehand.
class InHostState {
public:
    explicit InHostState(const HostState& state)
        : savedSse_(_mm_getcsr()), savedX87_(x87ControlWord()) {
        EXPECT_EQ(std::fesetround(state.rounding), 0);
        const auto precision = state.precision == X87Precision::unchanged
                                   ? static_cast<unsigned short>(savedX87_ & kX87Precision)
                                   : static_cast<unsigned short>(state.precision);
        loadX87ControlWord(
            static_cast<unsigned short>((x87ControlWord() & ~kX87Precision) | precision));
        expectedSse_ = roundingCode(state.rounding) << 13 | kSseFaultMasks;
        expectedX87_ = static_cast<unsigned short>(roundingCode(state.rounding) << 10 | precision |
                                                   kX87FaultMasks);
        if (state.unmasksFaults) {
            // Flags left from before would trap at once on the x87 unit.
            __asm__ volatile("fnclex" : : : "memory");
            _mm_setcsr(_mm_getcsr() & ~(kSseFaultMasks | 0x3Fu));
            loadX87ControlWord(static_cast<unsigned short>(x87ControlWord() & ~kX87FaultMasks));
            expectedSse_ &= ~kSseFaultMasks;
            expectedX87_ = static_cast<unsigned short>(expectedX87_ & ~kX87FaultMasks);
        }
    }
    ~InHostState() {
        loadX87ControlWord(savedX87_);
        _mm_setcsr(savedSse_);
    }
    InHostState(const InHostState&) = delete;
    InHostState& operator=(const InHostState&) = delete;

    // Whether the host's state is what it set, as on entry and as the plug-in must give it back.
    // The wait is the host's next x87 instruction, at which a flag that the plug-in left for an
    // unmasked exception would trap.
    bool inForce() const {
        __asm__ volatile("fwait" : : : "memory");
        return (_mm_getcsr() & (kSseRounding | kSseFaultMasks)) == expectedSse_ &&
               (x87ControlWord() & (kX87Rounding | kX87Precision | kX87FaultMasks)) == expectedX87_;
    }

private:
    unsigned int savedSse_;
    unsigned short savedX87_;
    unsigned int expectedSse_ = 0;
    unsigned short expectedX87_ = 0;
};

const HostState kHostStates[] = {
    {"rounding downward", FE_DOWNWARD, X87Precision::unchanged},
    {"rounding upward", FE_UPWARD, X87Precision::unchanged},
    {"rounding toward zero", FE_TOWARDZERO, X87Precision::unchanged},
    {"x87 at single precision", FE_TONEAREST, X87Precision::single},
    {"x87 at double precision", FE_TONEAREST, X87Precision::dual},
    {"x87 at single precision, rounding downward", FE_DOWNWARD, X87Precision::single},
    {"faults unmasked", FE_TONEAREST, X87Precision::unchanged, true},
};

struct Setting {
    Parameter parameter;
    float value;
};

// Literals only: exact, whatever rounding the compiler or the host would apply to arithmetic.
// Several sit where one unit of rounding changes the result: channel 0.99 x 15 = 14.85 is channel
// 16 only when rounded to nearest.
// clang-format off
const Setting kSettings[] = {
    {Parameter::midiChannel, 0.99f},       {Parameter::resolution, 0.995f},
    {Parameter::rangeMax, 0.3f},           {Parameter::rangeMin, 0.02675f},
    {Parameter::envelopeAttack, 0.0123f},  {Parameter::envelopeDecay, 0.0456f},
    {Parameter::controllerNumber, 0.5f},   {Parameter::notePolyphony, 0.5f},
    {Parameter::noteVelocity, 0.37f},      {Parameter::noteC, 1.0f},
    {Parameter::noteCSharp, 0.0f},         {Parameter::noteD, 1.0f},
    {Parameter::noteDSharp, 0.0f},         {Parameter::noteE, 1.0f},
    {Parameter::noteF, 1.0f},              {Parameter::noteFSharp, 0.0f},
    {Parameter::noteG, 1.0f},              {Parameter::noteGSharp, 0.0f},
    {Parameter::noteA, 1.0f},              {Parameter::noteASharp, 0.0f},
    {Parameter::noteB, 1.0f},              {Parameter::shift, 0.3f},
    {Parameter::noteThreshold, 0.1f},      {Parameter::lfoSweep, 0.01f},
    {Parameter::lfoAmplitude, 0.15f},      {Parameter::lfoFrequency, 0.37f},
    {Parameter::lfoPhase, 0.25f},
};
// clang-format on

// The status modes 0 to 4, each with its own waveform (sin, |sin|, tri-sin, bounce, triangle):
// the pitch wheel, the finest of the messages, shows the bounce, whose steps are in extended
// precision. The noise waveform is left out: its generator is seeded from the clock.
constexpr float kStatusModeValues[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr float kWaveformValues[] = {0.0f, 0.125f, 0.375f, 0.25f, 0.5f};

// Half a second at 48 kHz of noise bursts that die away, made with integers only.
std::vector<float> noiseBursts() {
    std::vector<float> samples(24000);
    uint32_t state = 12345;
    for (size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) /
                            static_cast<float>(1 << 23);
        const float envelope = 1.0f - static_cast<float>(i % 4000) / 4000.0f;
        samples[i] = noise * envelope * envelope;
    }
    return samples;
}

struct Session {
    std::vector<uint32_t> readBacks;
    std::vector<std::string> texts;
    std::vector<StampedMidi> midi;
};

void record(const PluginInstance& instance, Session& session) {
    for (int32_t index = 0; index < kParameterCount; ++index) {
        const float value = instance.get(index);
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        session.readBacks.push_back(bits);
        session.texts.push_back(instance.host.text(vst::effGetParamDisplay, index));
    }
}

Session runSession(size_t mode, const std::vector<float>& signal) {
    Session session;
    PluginInstance instance;
    if (!instance.opened()) {
        return session;
    }
    instance.setSampleRate(48000.0f);
    instance.switchOn();
    instance.set(indexOf(Parameter::statusMode), kStatusModeValues[mode]);
    instance.set(indexOf(Parameter::lfoWaveform), kWaveformValues[mode]);
    for (const Setting& setting : kSettings) {
        instance.set(indexOf(setting.parameter), setting.value);
    }
    record(instance, session);
    session.midi = instance.feed(signal, 512);
    record(instance, session);
    // Then a message on every sample, so that a difference in the last bit shows in some of them.
    instance.set(indexOf(Parameter::resolution), 1.0f);
    const std::vector<StampedMidi> everySample = instance.feed(signal, 512);
    session.midi.insert(session.midi.end(), everySample.begin(), everySample.end());
    record(instance, session);
    return session;
}

void expectSameSession(const Session& actual, const Session& expected) {
    EXPECT_EQ(actual.readBacks, expected.readBacks);
    EXPECT_EQ(actual.texts, expected.texts);
    ASSERT_EQ(actual.midi.size(), expected.midi.size());
    for (size_t i = 0; i < actual.midi.size(); ++i) {
        ASSERT_EQ(actual.midi[i], expected.midi[i]) << "message " << i;
    }
}

TEST(HostFloatState, ChangesNoResult) {
    const std::vector<float> signal = noiseBursts();
    for (size_t mode = 0; mode < std::size(kStatusModeValues); ++mode) {
        SCOPED_TRACE(testing::Message() << "status mode " << mode);
        const Session reference = runSession(mode, signal);
        ASSERT_EQ(reference.texts.size(), 105u);
        EXPECT_EQ(reference.texts[1], "16") << "Round(14.85) + 1";
        ASSERT_GT(reference.midi.size(), 20u);
        for (const HostState& state : kHostStates) {
            SCOPED_TRACE(state.name);
            Session inState;
            bool enteredInForce = false;
            bool givenBack = false;
            {
                InHostState host(state);
                enteredInForce = host.inForce();
                inState = runSession(mode, signal);
                givenBack = host.inForce();
            }
            ASSERT_TRUE(enteredInForce) << "the test could not set the host's state";
            EXPECT_TRUE(givenBack) << "the plug-in did not give the host its state back";
            expectSameSession(inState, reference);
        }
    }
}

#endif

} // namespace
} // namespace vorbel::test
