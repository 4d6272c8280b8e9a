// Drives one LV2 instance as a careless host might: controls at any value, MIDI input sequences
// with events of any type, size, frame and bytes, headers that lie about their sizes, output
// buffers of any capacity, ports left unconnected, blocks of any length, and the instance
// switched off and on. After every block the output must be a well-formed sequence within its
// capacity, each event a three-byte MIDI message inside the block, and the bytes behind the
// buffer untouched; AddressSanitizer watches every read.
//
// The input is a sequence of steps: one byte chooses the step, the bytes after it are what the
// step reads (see each step).
#include "fuzz_checks.h"
#include "fuzz_input.h"
#include "lv2/lv2_effect.h"
#include "lv2/lv2_test_support.h"
#include "lv2/port_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using lv2_test::SequenceBuffer;

constexpr uint32_t kLongestBlock = 2048;
constexpr uint32_t kInputCapacity = 4096;

enum Step : uint8_t {
    kControl,    // control index, 4 bytes of float
    kEvent,      // 2 bytes of frame, type, size, then that many bytes (at most 16)
    kLie,        // which header field, 4 bytes of value
    kRun,        // 2 bytes of frames, 2 bytes of output capacity, sample value (4 bytes)
    kSwitch,     // nothing: deactivate and activate
    kDisconnect, // port, whether to connect again
    kStepCount,
};

constexpr std::array<double, 5> kSampleRates = {44100, 48000, 96000, 1, 8000};

struct Rig {
    lv2_test::UridMap map;
    std::array<float, lv2_ports::kControlCount> controls{};
    float output = 0;
    std::vector<float> audio = std::vector<float>(kLongestBlock, 0.0f);
    SequenceBuffer input{kInputCapacity};
    uint32_t inputUsed = sizeof(LV2_Atom_Sequence_Body);
};

void checkOutput(SequenceBuffer& output, uint32_t capacity, uint32_t frames, LV2_URID midiEvent,
                 LV2_URID chunk) {
    if (!output.guardIntact()) {
        fuzz::failWith("the output was written past its capacity");
    }
    const LV2_Atom_Sequence* sequence = output.sequence();
    if (capacity < sizeof(LV2_Atom_Sequence_Body)) {
        if (sequence->atom.type != chunk || sequence->atom.size != capacity) {
            fuzz::failWith("a buffer too small for a sequence was changed");
        }
        return;
    }
    if (sequence->atom.size > capacity) {
        fuzz::failWith("the output sequence claims more than its capacity");
    }
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
        if (event->body.type != midiEvent || event->body.size != 3) {
            fuzz::failWith("an output event is not a three-byte MIDI message");
        }
        if (event->time.frames < 0 || event->time.frames >= std::max<int64_t>(frames, 1)) {
            fuzz::failWith("an output event lies outside its block");
        }
        if ((static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&event->body))[0] & 0x80) == 0) {
            fuzz::failWith("an output message has no status byte");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    Rig rig;
    const LV2_URID sequenceType = rig.map.urid(LV2_ATOM__Sequence);
    const LV2_URID midiEvent = rig.map.urid(LV2_MIDI__MidiEvent);
    const LV2_URID chunk = rig.map.urid(LV2_ATOM__Chunk);
    const std::array<LV2_URID, 4> eventTypes = {midiEvent, midiEvent, rig.map.urid(LV2_ATOM__Int),
                                                static_cast<LV2_URID>(999)};

    Lv2Effect effect(input.pick(kSampleRates), rig.map.map());
    const auto connectAll = [&](uint32_t port) {
        using lv2_ports::Port;
        if (port == lv2_ports::portOf(Port::audioInput)) {
            effect.connectPort(port, rig.audio.data());
        } else if (port == lv2_ports::portOf(Port::midiInput)) {
            effect.connectPort(port, rig.input.sequence());
        } else if (port == lv2_ports::portOf(Port::output)) {
            effect.connectPort(port, &rig.output);
        } else if (port >= lv2_ports::portOf(Port::firstParameter) &&
                   port < lv2_ports::kPortCount) {
            effect.connectPort(port, &rig.controls[port - lv2_ports::portOf(Port::firstParameter)]);
        }
    };
    for (uint32_t port = 0; port < lv2_ports::kPortCount; ++port) {
        connectAll(port);
    }
    rig.input.prepareInput(sequenceType);
    bool outputConnected = true;
    effect.activate();

    while (!input.empty()) {
        switch (input.byte() % kStepCount) {
        case kControl:
            rig.controls[input.byte() % lv2_ports::kControlCount] = input.read<float>();
            break;
        case kEvent: {
            const auto frame = static_cast<int64_t>(input.read<int16_t>());
            const LV2_URID type = input.pick(eventTypes);
            std::vector<uint8_t> body(input.byte() % 17);
            for (uint8_t& byte : body) {
                byte = input.byte();
            }
            const uint32_t needed = static_cast<uint32_t>(
                lv2_atom_pad_size(static_cast<uint32_t>(sizeof(LV2_Atom_Event) + body.size())));
            if (rig.inputUsed + needed <= kInputCapacity) {
                rig.input.sequence()->atom.size = rig.inputUsed;
                rig.input.append(frame, type, body);
                rig.inputUsed += needed;
            }
            break;
        }
        case kLie: {
            // Any header value, as long as the buffer the host gave covers what it claims.
            LV2_Atom_Sequence* sequence = rig.input.sequence();
            const uint8_t field = input.byte() % 3;
            const uint32_t value = input.read<uint32_t>();
            if (field == 0) {
                sequence->atom.size = value % (kInputCapacity + 1);
            } else if (field == 1) {
                sequence->atom.type = value % 2 == 0 ? sequenceType : value;
            } else {
                sequence->body.unit = value % 2 == 0 ? 0 : value;
            }
            break;
        }
        case kRun: {
            const uint32_t frames = input.read<uint16_t>() % (kLongestBlock + 1);
            const uint32_t capacity = input.read<uint16_t>() % 8192;
            std::fill(rig.audio.begin(), rig.audio.end(), input.read<float>());
            SequenceBuffer output(capacity);
            if (outputConnected) {
                effect.connectPort(lv2_ports::portOf(lv2_ports::Port::midiOutput),
                                   output.sequence());
                output.prepareOutput(chunk);
            }
            effect.run(frames);
            effect.connectPort(lv2_ports::portOf(lv2_ports::Port::midiOutput), nullptr);
            if (outputConnected) {
                checkOutput(output, capacity, frames, midiEvent, chunk);
            }
            rig.input.prepareInput(sequenceType);
            rig.inputUsed = sizeof(LV2_Atom_Sequence_Body);
            break;
        }
        case kSwitch:
            effect.deactivate();
            effect.activate();
            break;
        case kDisconnect: {
            const uint32_t port = input.byte() % lv2_ports::kPortCount;
            const bool again = input.byte() % 2 == 0;
            if (port == lv2_ports::portOf(lv2_ports::Port::midiOutput)) {
                outputConnected = again;
            } else if (again) {
                connectAll(port);
            } else {
                effect.connectPort(port, nullptr);
            }
            break;
        }
        default:
            break;
        }
    }
    effect.deactivate();
    return 0;
}
