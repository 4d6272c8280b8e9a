// A host that keeps every event list the effect hands it, stamped with how many short messages the
// output port had received by then, so that host deliveries and port writes can be read back as
// one sequence in the order they left the effect.
#pragma once

#include "midi_port/fake_midi_platform.h"
#include "midi_port/short_message.h"
#include "plugin/uPlugin.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

enum class Route { host, port };

// One message as it left the effect: only the bytes its status byte calls for, so that the data 2
// of program change and channel pressure, which the effect never sets, is not compared.
struct Message {
    Route route;
    std::vector<int> bytes;

    bool operator==(const Message&) const = default;
};

inline Message messageOf(Route route, uint8_t status, uint8_t data1, uint8_t data2) {
    const std::vector<int> all = {status, data1, data2};
    return {route, std::vector<int>(all.begin(), all.begin() + shortMessageLength(status))};
}

inline Message toHost(std::initializer_list<int> bytes) {
    return {Route::host, bytes};
}

inline Message toPort(std::initializer_list<int> bytes) {
    return {Route::port, bytes};
}

inline std::ostream& operator<<(std::ostream& out, const Message& message) {
    out << (message.route == Route::host ? "host" : "port") << std::hex;
    for (int byte : message.bytes) {
        out << ' ' << byte;
    }
    return out << std::dec;
}

// One audioMasterProcessEvents call.
struct Delivery {
    int32_t eventCount;
    vst::VstMidiEvent firstEvent;
    std::size_t portMessagesBefore;
};

class RecordingHost {
public:
    explicit RecordingHost(const FakeMidiPlatform& port) : port_(port) {}
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The effect calls back while it is constructed, before its record can name this host.
    std::unique_ptr<APlugin> open(MidiPlatform& platform) {
        beingOpened() = this;
        auto plugin = std::make_unique<APlugin>(&RecordingHost::callback, platform);
        beingOpened() = nullptr;
        plugin->getAeffect()->user = this;
        return plugin;
    }

    const std::vector<Delivery>& deliveries() const { return deliveries_; }
    // Every callback, audioMasterProcessEvents included.
    const std::vector<int32_t>& opcodes() const { return opcodes_; }

    void clear() {
        deliveries_.clear();
        opcodes_.clear();
        portMark_ = port_.shortMessages().size();
    }

    // Everything sent since the last clear, host deliveries and port writes merged in order.
    std::vector<Message> messages() const {
        const std::vector<uint32_t> written = port_.shortMessages();
        std::vector<Message> merged;
        std::size_t next = portMark_;
        const auto portUpTo = [&](std::size_t end) {
            for (; next < end; ++next) {
                const auto bytes = unpackShortMessage(written[next]);
                merged.push_back(messageOf(Route::port, bytes[0], bytes[1], bytes[2]));
            }
        };
        for (const Delivery& delivery : deliveries_) {
            portUpTo(delivery.portMessagesBefore);
            const char* data = delivery.firstEvent.midiData;
            merged.push_back(messageOf(Route::host, static_cast<uint8_t>(data[0]),
                                       static_cast<uint8_t>(data[1]),
                                       static_cast<uint8_t>(data[2])));
        }
        portUpTo(written.size());
        return merged;
    }

private:
    static RecordingHost*& beingOpened() {
        thread_local RecordingHost* host = nullptr;
        return host;
    }

    static intptr_t VST_CALLBACK callback(vst::AEffect* effect, int32_t opcode, int32_t, intptr_t,
                                          void* ptr, float) {
        RecordingHost* host = effect != nullptr && effect->user != nullptr
                                  ? static_cast<RecordingHost*>(effect->user)
                                  : beingOpened();
        host->opcodes_.push_back(opcode);
        switch (opcode) {
        case vst::audioMasterVersion:
            return 2400;
        case vst::audioMasterProcessEvents:
            host->record(*static_cast<const vst::VstEvents*>(ptr));
            return 1;
        default:
            return 0;
        }
    }

    void record(const vst::VstEvents& list) {
        deliveries_.push_back({list.numEvents,
                               *reinterpret_cast<const vst::VstMidiEvent*>(list.events[0]),
                               port_.shortMessages().size()});
    }

    const FakeMidiPlatform& port_;
    std::vector<Delivery> deliveries_;
    std::vector<int32_t> opcodes_;
    std::size_t portMark_ = 0;
};
