// One effect opened by the recording host on a fake MIDI platform with two input and two output
// devices, and the two roads by which MIDI control reaches it: event lists from the host and
// short messages at the hardware input.
#pragma once

#include "converter/parameter.h"
#include "midi_port/fake_midi_platform.h"
#include "midi_port/short_message.h"
#include "plugin/uPlugin.h"
#include "support/recording_host.h"
#include "vst/float_environment.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace control_input_test {

using MidiBytes = std::array<uint8_t, 3>;

// The event type number of system-exclusive events: a VstEvent that is not a MIDI event.
constexpr int32_t kForeignEventType = 6;
// What the foreign events carry where a MIDI event has its bytes: controller 6, value 100. An
// effect that read them as MIDI would change parameter 6.
constexpr MidiBytes kForeignEventBytes = {0xB0, 6, 100};

// A host event list in the layout hosts allocate: the header, then one pointer per event. After
// each MIDI event comes a foreign event, so that every list also shows that those are passed over.
class HostEventList {
public:
    explicit HostEventList(const std::vector<MidiBytes>& messages, bool withForeignEvents = true) {
        for (const MidiBytes& bytes : messages) {
            events_.push_back(eventOf(vst::kVstMidiType, bytes));
            if (withForeignEvents) {
                events_.push_back(eventOf(kForeignEventType, kForeignEventBytes));
            }
        }
        storage_.assign(2 + events_.size(), 0);
        auto* list = reinterpret_cast<vst::VstEvents*>(storage_.data());
        list->numEvents = static_cast<int32_t>(events_.size());
        for (std::size_t i = 0; i < events_.size(); ++i) {
            storage_[2 + i] = reinterpret_cast<intptr_t>(&events_[i]);
        }
    }
    HostEventList(const HostEventList&) = delete;
    HostEventList& operator=(const HostEventList&) = delete;

    vst::VstEvents* get() { return reinterpret_cast<vst::VstEvents*>(storage_.data()); }

private:
    static vst::VstMidiEvent eventOf(int32_t type, const MidiBytes& bytes) {
        vst::VstMidiEvent event{};
        event.type = type;
        event.byteSize = sizeof(vst::VstMidiEvent);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            event.midiData[i] = static_cast<char>(bytes[i]);
        }
        return event;
    }

    std::vector<vst::VstMidiEvent> events_;
    std::vector<intptr_t> storage_;
};

// The entry point hands the effect this platform; the host calls the entry without arguments of
// ours, so it can only be reached through a global.
inline FakeMidiPlatform* platformForNextEffect = nullptr;

inline vst::AEffect* VST_CALLBACK openEffectOnFakePlatform(vst::HostCallback host) {
    FloatEnvironmentGuard guard;
    return (new APlugin(host, *platformForNextEffect))->getAeffect();
}

class EffectOnFakePorts {
public:
    EffectOnFakePorts() {
        platformForNextEffect = &platform_;
        host_.open(&openEffectOnFakePlatform);
        platformForNextEffect = nullptr;
        host_.clearRecords();
    }

    FakeMidiPlatform& platform() { return platform_; }
    vorbel::RecordingHost& host() { return host_; }
    vst::AEffect* effect() const { return host_.effect(); }
    APlugin& plugin() const {
        return *static_cast<APlugin*>(static_cast<AudioEffect*>(effect()->object));
    }

    // Through the effect record, as a host sets and reads parameters.
    void set(int32_t index, float value) const { effect()->setParameter(effect(), index, value); }
    float get(int32_t index) const { return effect()->getParameter(effect(), index); }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const {
        return host_.dispatch(opcode, index, value, ptr, opt);
    }

    void sendEvents(const std::vector<MidiBytes>& messages) const {
        HostEventList list(messages);
        dispatch(vst::effProcessEvents, 0, 0, list.get());
    }

    // As the system hands a short message to the open input; false when no input is open.
    bool deliver(uint32_t packedMessage) {
        return platform_.deliverInput(midiInputData, packedMessage);
    }
    bool deliver(const MidiBytes& bytes) {
        return deliver(packShortMessage(bytes[0], bytes[1], bytes[2]));
    }

    void processBlock(const std::vector<float>& input) const {
        std::vector<float> samples = input;
        std::vector<float> output(samples.size());
        float* in = samples.data();
        float* out = output.data();
        effect()->processReplacing(effect(), &in, &out, static_cast<int32_t>(samples.size()));
    }
    void processSilence(std::size_t frames) const { processBlock(std::vector<float>(frames)); }

    // Opened by the host: from a host thread a device parameter takes effect at once.
    void openInput() const { set(indexOf(Parameter::inputEnabled), 1.0f); }

    // The value text with a fixed decimal point, whatever the user's regional settings.
    std::string display(int32_t index) const {
        char text[64] = {};
        plugin().parameterDisplay(index, '.', text);
        return text;
    }

private:
    FakeMidiPlatform platform_{{"In A", "In B"}, {"Out A", "Out B"}};
    vorbel::RecordingHost host_;
};

enum class Road { hostEvents, inputPort };

inline void PrintTo(Road road, std::ostream* out) {
    *out << (road == Road::hostEvents ? "host events" : "input port");
}

// The kinds of thread that enter the effect. Each test thread names itself, so that the fake
// platform and the host can tell on which kind of thread a call arrived.
enum class ThreadRole { test, host, audio, input };

inline thread_local ThreadRole currentRole = ThreadRole::test;

template <typename Work> void runAs(ThreadRole role, Work&& work) {
    std::thread thread([&] {
        currentRole = role;
        work();
    });
    thread.join();
}

// Opening, starting, resetting and closing devices: what must never happen on the input thread
// or inside process.
inline bool isDeviceOperation(std::string_view call) {
    for (std::string_view prefix : {"open", "start", "reset", "close"}) {
        if (call.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

// The platform calls that pass a filter, each with the kind of thread it came from.
class PlatformCallLog {
public:
    using Filter = bool (*)(std::string_view call);

    PlatformCallLog(FakeMidiPlatform& platform, Filter filter) : platform_(platform) {
        platform_.onCall([this, filter](const std::string& call) {
            if (filter(call)) {
                const std::lock_guard lock(guard_);
                calls_.emplace_back(call, currentRole);
            }
        });
    }
    ~PlatformCallLog() { platform_.onCall(nullptr); }
    PlatformCallLog(const PlatformCallLog&) = delete;
    PlatformCallLog& operator=(const PlatformCallLog&) = delete;

    std::vector<std::string> calls() const {
        const std::lock_guard lock(guard_);
        std::vector<std::string> names;
        for (const auto& [call, role] : calls_) {
            names.push_back(call);
        }
        return names;
    }

    std::vector<ThreadRole> roles() const {
        const std::lock_guard lock(guard_);
        std::vector<ThreadRole> roles;
        for (const auto& [call, role] : calls_) {
            roles.push_back(role);
        }
        return roles;
    }

    void clear() {
        const std::lock_guard lock(guard_);
        calls_.clear();
    }

private:
    FakeMidiPlatform& platform_;
    mutable std::mutex guard_;
    std::vector<std::pair<std::string, ThreadRole>> calls_;
};

} // namespace control_input_test
