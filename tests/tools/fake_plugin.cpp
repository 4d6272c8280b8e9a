// A stand-in plug-in whose messages are known to the sample, for the tests of the tool's host
// side. It plays a note while the input's magnitude is above kGate, stamping each note-on and
// note-off with the sample's offset in the block; on the first block it reports the sample rate
// it was given as controller 7 (rate / 1000). Like the real plug-in it silences all channels
// when it is switched on and when it is closed, and it offers only the accumulating process.
#include "vst/vst_abi.h"

#include <cmath>

namespace {

constexpr float kGate = 0.4f;
constexpr uint8_t kNote = 60;
constexpr uint8_t kVelocity = 100;

struct FakeEffect {
    vst::AEffect record{};
    vst::HostCallback host = nullptr;
    float sampleRate = 44100.0f;
    bool firstBlock = true;
    bool gateOpen = false;
};

FakeEffect& fakeOf(vst::AEffect* effect) {
    return *static_cast<FakeEffect*>(effect->object);
}

void send(FakeEffect& fake, int status, int data1, int data2, int32_t deltaFrames) {
    vst::VstMidiEvent event{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof event;
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
    fake.host(&fake.record, vst::audioMasterProcessEvents, 0, 0, &list, 0.0f);
}

void sendAllNotesOff(FakeEffect& fake) {
    for (int channel = 0; channel < 16; ++channel) {
        send(fake, 0xB0 + channel, 123, 0, 0);
    }
}

intptr_t VST_CALLBACK dispatch(vst::AEffect* effect, int32_t opcode, int32_t, intptr_t value, void*,
                               float opt) {
    FakeEffect& fake = fakeOf(effect);
    switch (opcode) {
    case vst::effSetSampleRate:
        fake.sampleRate = opt;
        return 0;
    case vst::effMainsChanged:
        if (value != 0) {
            sendAllNotesOff(fake);
        }
        return 0;
    case vst::effClose:
        sendAllNotesOff(fake);
        delete &fake;
        return 1;
    default:
        return 0;
    }
}

void VST_CALLBACK process(vst::AEffect* effect, float** inputs, float**, int32_t frames) {
    FakeEffect& fake = fakeOf(effect);
    if (fake.firstBlock) {
        send(fake, 0xB0, 7, static_cast<int>(std::lround(fake.sampleRate / 1000.0f)), 0);
        fake.firstBlock = false;
    }
    for (int32_t i = 0; i < frames; ++i) {
        const bool open = std::fabs(inputs[0][i]) > kGate;
        if (open != fake.gateOpen) {
            send(fake, open ? 0x90 : 0x80, kNote, open ? kVelocity : 0, i);
            fake.gateOpen = open;
        }
    }
}

void VST_CALLBACK setParameter(vst::AEffect*, int32_t, float) {}
float VST_CALLBACK getParameter(vst::AEffect*, int32_t) {
    return 0.0f;
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VST_CALLBACK
VSTPluginMain(vst::HostCallback host) {
    if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    auto* fake = new FakeEffect;
    fake->host = host;
    vst::AEffect& record = fake->record;
    record.magic = vst::kEffectMagic;
    record.dispatcher = dispatch;
    record.process = process;
    record.setParameter = setParameter;
    record.getParameter = getParameter;
    record.numPrograms = 1;
    record.numInputs = 1;
    record.numOutputs = 1;
    record.flags = vst::effFlagsCanMono;
    record.object = fake;
    return &record;
}
