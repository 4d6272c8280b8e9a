// The bundle as an LV2 host finds it: lilv loads it from the build folder, and an instance runs
// with every port connected to a buffer of the host's.
#pragma once

#include "lv2/lv2_test_support.h"

#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lv2_test {

// Has to match the URI the bundle's data declares, or the lookup in LilvBundle finds no plugin and
// plugin() is null.
inline constexpr const char* kPluginUri = "https://vorbel.invalid/lv2/vorbel";

// One lilv world with the plug-in in it: by default the bundle of the build folder (the
// converter's unless told) and nothing else; with AllInstalled every bundle a host finds, in the
// folders of LV2_PATH or, where that is not set, lilv's own (~/.lv2, /usr/local/lib/lv2,
// /usr/lib/lv2).
class LilvBundle {
public:
    struct AllInstalled {};
#ifdef VORBEL_LV2_BUNDLE
    explicit LilvBundle(const std::string& folder = VORBEL_LV2_BUNDLE,
                        const char* pluginUri = kPluginUri)
        : world_(lilv_world_new()) {
        LilvNode* bundle = lilv_new_file_uri(world_, nullptr, (folder + "/").c_str());
        lilv_world_load_bundle(world_, bundle);
        lilv_node_free(bundle);
        findPlugin(pluginUri);
    }
#endif
    explicit LilvBundle(AllInstalled, const char* pluginUri = kPluginUri)
        : world_(lilv_world_new()) {
        lilv_world_load_all(world_);
        findPlugin(pluginUri);
    }
    ~LilvBundle() {
        lilv_world_free(world_);
    }
    LilvBundle(const LilvBundle&) = delete;
    LilvBundle& operator=(const LilvBundle&) = delete;

    LilvWorld* world() const {
        return world_;
    }
    const LilvPlugin* plugin() const {
        return plugin_;
    }

    // A node that frees itself.
    struct Node {
        LilvNode* node;
        explicit Node(LilvNode* n) : node(n) {}
        ~Node() { lilv_node_free(node); }
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        // Lets a Node be passed straight to lilv functions while it keeps ownership.
        operator const LilvNode*() const { return node; }
    };
    Node uri(const char* text) const {
        return Node(lilv_new_uri(world_, text));
    }

    // Answers null for an unknown symbol. The port belongs to the plugin, so it outlives the
    // temporary node used for the search.
    const LilvPort* port(const char* symbol) const {
        Node node(lilv_new_string(world_, symbol));
        return lilv_plugin_get_port_by_symbol(plugin_, node);
    }

private:
    void findPlugin(const char* pluginUri) {
        LilvNode* uri = lilv_new_uri(world_, pluginUri);
        plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
        lilv_node_free(uri);
    }

    LilvWorld* world_;
    const LilvPlugin* plugin_ = nullptr;
};

// A running instance: control values by port symbol, one audio input, MIDI in and out.
class RunningPlugin {
public:
    // Instantiates the plugin and connects every port but the audio one, which run() connects
    // block by block. If instantiation fails, instance_ stays null, so callers must check
    // instantiated() before activate() or run().
    RunningPlugin(const LilvBundle& bundle, double sampleRate) {
        urid_.URI = LV2_URID__map;
        urid_.data = map_.feature();
        features_[0] = &urid_;
        instance_ = lilv_plugin_instantiate(bundle.plugin(), sampleRate, features_);
        if (instance_ == nullptr) {
            return;
        }
        const uint32_t count = lilv_plugin_get_num_ports(bundle.plugin());
        // Sized once, before any address is handed out: the plugin keeps pointers to these
        // elements, and a later resize would leave them dangling. The index is the port index, so
        // slots of ports that are not controls go unused.
        controls_.resize(count, 0.0f);
        std::vector<float> defaults(count);
        lilv_plugin_get_port_ranges_float(bundle.plugin(), nullptr, nullptr, defaults.data());
        LilvBundle::Node control = bundle.uri(LILV_URI_CONTROL_PORT);
        LilvBundle::Node audio = bundle.uri(LILV_URI_AUDIO_PORT);
        LilvBundle::Node input = bundle.uri(LILV_URI_INPUT_PORT);
        LilvBundle::Node atom = bundle.uri(LV2_ATOM__AtomPort);
        for (uint32_t i = 0; i < count; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(bundle.plugin(), i);
            const std::string symbol =
                lilv_node_as_string(lilv_port_get_symbol(bundle.plugin(), port));
            const bool isInput = lilv_port_is_a(bundle.plugin(), port, input);
            if (lilv_port_is_a(bundle.plugin(), port, control)) {
                // lilv reports NaN for a port without a default, so outputs start from 0 instead.
                controls_[i] = isInput ? defaults[i] : 0.0f;
                symbols_[symbol] = i;
                lilv_instance_connect_port(instance_, i, &controls_[i]);
            } else if (lilv_port_is_a(bundle.plugin(), port, audio)) {
                audioPort_ = i;
            } else if (lilv_port_is_a(bundle.plugin(), port, atom)) {
                lilv_instance_connect_port(instance_, i,
                                           isInput ? midiIn_.sequence() : midiOut_.sequence());
            }
        }
        // The input must be a valid empty sequence before the first block, since sendMidi appends
        // to it.
        midiIn_.prepareInput(map_.urid(LV2_ATOM__Sequence));
    }
    // An active instance has to be deactivated before it is freed. The buffers it is connected to
    // are members and outlive this body.
    ~RunningPlugin() {
        if (instance_ != nullptr) {
            if (active_) {
                lilv_instance_deactivate(instance_);
            }
            lilv_instance_free(instance_);
        }
    }
    RunningPlugin(const RunningPlugin&) = delete;
    RunningPlugin& operator=(const RunningPlugin&) = delete;

    bool instantiated() const { return instance_ != nullptr; }
    void activate() {
        lilv_instance_activate(instance_);
        active_ = true;
    }
    void deactivate() {
        lilv_instance_deactivate(instance_);
        active_ = false;
    }

    // The reference is to the very float the plugin is connected to, so a value written here is
    // seen by the next run. An unknown symbol throws std::out_of_range.
    float& control(const char* symbol) { return controls_.at(symbols_.at(symbol)); }

    // Runs `input` in blocks of `block` frames; answers every MIDI message with its frame counted
    // from the first sample of `input`.
    std::vector<Midi> run(std::vector<float> input, uint32_t block) {
        std::vector<Midi> received;
        for (size_t start = 0; start < input.size(); start += block) {
            // The last block may be shorter: 2500 samples in blocks of 1000 run as 1000, 1000 and
            // 500.
            const auto frames =
                static_cast<uint32_t>(std::min<size_t>(block, input.size() - start));
            lilv_instance_connect_port(instance_, audioPort_, input.data() + start);
            // The plugin replaces the size with what it wrote, so the full capacity has to be
            // announced again before each block.
            midiOut_.prepareOutput(map_.urid(LV2_ATOM__Chunk));
            lilv_instance_run(instance_, frames);
            // Empties the input so that events sent before this block are not delivered again in
            // the next one.
            midiIn_.prepareInput(map_.urid(LV2_ATOM__Sequence));
            for (Midi message : midiOut_.midi(map_.urid(LV2_MIDI__MidiEvent))) {
                // Frames count from the block's start, so frame 12 of the block starting at 2000
                // becomes 2012.
                message.frame += static_cast<int64_t>(start);
                received.push_back(message);
            }
        }
        return received;
    }

    // An incoming MIDI message for the next block.
    void sendMidi(int64_t frame, std::array<uint8_t, 3> bytes) {
        // Frames are relative to the next block. Events are stored in call order without sorting,
        // so send them in ascending frame order.
        midiIn_.append(frame, map_.urid(LV2_MIDI__MidiEvent), {bytes[0], bytes[1], bytes[2]});
    }

private:
    UridMap map_;
    LV2_Feature urid_{};
    // The second entry stays null, as it marks the end of the feature list for lilv.
    const LV2_Feature* features_[2] = {nullptr, nullptr};
    LilvInstance* instance_ = nullptr;
    bool active_ = false;
    std::vector<float> controls_;
    std::map<std::string, uint32_t> symbols_;
    uint32_t audioPort_ = 0;
    SequenceBuffer midiIn_{4096};
    SequenceBuffer midiOut_;
};

} // namespace lv2_test
