// Drives the drum trigger with settings at any value (NaN, infinities, negative and huge ones
// among them), sample rates of any kind, blocks of any size and samples of every kind, and checks
// every message: a note-on with a velocity of 1 to 127 and its note-off in turn, both on the
// note and channel of their note, each inside its block.
#include "fuzz_input.h"
#include "trigger/trigger.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Aborting is what makes libFuzzer keep the current input as a crash.
[[noreturn]] void defect(const char* what) {
    std::fprintf(stderr, "fuzz_trigger: %s\n", what);
    std::abort();
}

// Follows the trigger's messages as a two-state machine: silent, where only a note-on is accepted,
// and sounding, where only the matching note-off is. The note state outlives a block, because a
// note begun in one block may end in a later one; frames and lastOffset belong to the current
// block and must be set before each process call.
class CheckingSink final : public MessageSink {
public:
    void send(const EngineMessage& m) override {
        // With a block of 0 frames no offset passes, so any message at all is a defect.
        if (m.frameOffset < 0 || m.frameOffset >= frames) {
            defect("a message outside its block");
        }
        if (m.data1 > 127 || m.data2 > 127) {
            defect("a data byte above 127");
        }
        const uint8_t kind = m.status & 0xF0;
        if (kind == 0x90) {
            if (sounding) {
                defect("a note-on while a note sounds");
            }
            if (m.data2 == 0) {
                defect("a note-on of velocity 0");
            }
            sounding = true;
            note = m.data1;
            channel = m.status & 0x0F;
        } else if (kind == 0x80) {
            if (!sounding || m.data1 != note || (m.status & 0x0F) != channel) {
                defect("a note-off of no sounding note");
            }
            sounding = false;
        } else {
            defect("a message that is neither note-on nor note-off");
        }
        // Equal offsets pass, so a note-off and the next note-on may share a frame.
        if (m.frameOffset < lastOffset) {
            defect("messages out of order");
        }
        lastOffset = m.frameOffset;
    }
    void setOutputValue(float) override {}

    int32_t frames = 0;
    int32_t lastOffset = 0;
    bool sounding = false;
    uint8_t note = 0;
    uint8_t channel = 0;
};

// One selector in eight picks a special value, the others take four raw bytes. Past the end the
// selector and the pick are both 0, which gives 0.0f.
float anyFloat(FuzzInput& in) {
    static constexpr std::array<float, 8> kSpecial = {0.0f,   NAN,    INFINITY, -INFINITY,
                                                      1e-40f, -1e30f, 1.0f,     -96.0f};
    const uint8_t selector = in.byte();
    return selector < 32 ? in.pick(kSpecial) : in.read<float>();
}

float anySample(FuzzInput& in) {
    const uint8_t selector = in.byte();
    if (selector < 8) {
        return anyFloat(in);
    }
    // Maps 16 bits onto -1.0 up to just below 1.0: -32768 becomes -1.0 and 16384 becomes 0.5.
    return static_cast<float>(in.read<int16_t>()) / 32768.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    Trigger trigger;
    CheckingSink sink;
    std::vector<float> block;
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        // The values 13 to 15 reach the default case, so about three steps in sixteen process a
        // block.
        switch (in.byte() % 16) {
        case 0:
            trigger.setSampleRate(static_cast<double>(anyFloat(in)));
            break;
        case 1:
            trigger.setInputGain(anyFloat(in));
            break;
        case 2:
            trigger.setHighPass(anyFloat(in));
            break;
        case 3:
            trigger.setLowPass(anyFloat(in));
            break;
        case 4:
            trigger.setDetectLevel(anyFloat(in));
            break;
        case 5:
            trigger.setReleaseLevel(anyFloat(in));
            break;
        case 6:
            trigger.setRise(anyFloat(in));
            break;
        case 7:
            trigger.setShortestInterval(anyFloat(in));
            break;
        case 8:
            trigger.setVelocityLow(anyFloat(in));
            trigger.setVelocityHigh(anyFloat(in));
            break;
        case 9:
            trigger.setVelocityCurve(anyFloat(in));
            break;
        case 10:
            trigger.setNote(in.byte());
            trigger.setChannel(in.byte());
            break;
        case 11:
            trigger.setNoteLength(anyFloat(in));
            break;
        case 12:
            // The sink keeps its note state here, so a note sounding before the reset still needs
            // its note-off before the next note-on.
            trigger.reset();
            trigger.setBandShare(anyFloat(in));
            break;
        default: {
            const int32_t frames = in.read<uint16_t>() % 4097;
            block.assign(static_cast<size_t>(frames), 0.0f);
            for (float& sample : block) {
                // Once the input has run out, the rest of the block is silence.
                sample = in.empty() ? 0.0f : anySample(in);
            }
            sink.frames = frames;
            sink.lastOffset = 0;
            trigger.process(block.data(), frames, sink);
            // An empty block has no last frame: frames - 1 would be -1. The last frame cannot come
            // before a message already sent in this block, so the order check holds. On exhausted
            // input byte() answers 0, so the release is then always tried.
            if (frames > 0 && in.byte() % 8 == 0) {
                trigger.releaseNote(frames - 1, sink);
                if (sink.sounding) {
                    defect("a note still sounding after releaseNote");
                }
            }
        }
        }
    }
    return 0;
}
