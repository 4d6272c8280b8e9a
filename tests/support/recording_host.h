// A host for tests: keeps every call the plug-in makes and every MIDI event it sends, and hands
// each event at once, on the sending thread, to a handler the test may set. It locks and
// allocates in the callback, which is why only tests use it.
#pragma once

#include "loader/plugin_host.h"

#include <functional>
#include <mutex>
#include <vector>

namespace vorbel {

class RecordingHost final : public PluginHost {
public:
    using PluginHost::PluginHost;
    // Closes while the records and the handler are still there to take what closing sends.
    ~RecordingHost() override {
        if (effect() != nullptr) {
            close();
        }
    }

    // Called for every MIDI event the plug-in sends, on the thread that sends it.
    void onMidi(std::function<void(const ReceivedMidi&)> handler) {
        midiHandler_ = std::move(handler);
    }

    std::vector<HostCall> calls() const {
        std::lock_guard lock(recordsMutex_);
        return calls_;
    }
    std::vector<ReceivedMidi> midi() const {
        std::lock_guard lock(recordsMutex_);
        return midi_;
    }
    void clearRecords() {
        std::lock_guard lock(recordsMutex_);
        calls_.clear();
        midi_.clear();
    }

protected:
    void called(const HostCall& call) override {
        std::lock_guard lock(recordsMutex_);
        calls_.push_back(call);
    }
    void received(const ReceivedMidi& midi) override {
        {
            std::lock_guard lock(recordsMutex_);
            midi_.push_back(midi);
        }
        if (midiHandler_) {
            midiHandler_(midi);
        }
    }

private:
    std::function<void(const ReceivedMidi&)> midiHandler_;
    mutable std::mutex recordsMutex_;
    std::vector<HostCall> calls_;
    std::vector<ReceivedMidi> midi_;
};

} // namespace vorbel
