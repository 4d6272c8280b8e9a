// One instance of the plug-in, driven as a host drives it: loaded from its library file through
// the exported entry point, set up, fed the input block by block and closed. Every message it
// sends is stamped with the input frame it belongs to and passed on.
#pragma once

#include "loader/plugin_host.h"
#include "render/message_sink.h"
#include "render/parameter_access.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorbel::render {

class PluginSession final : public ParameterAccess {
public:
    // Throws RenderError naming the library when it cannot be loaded, exports no entry point,
    // refuses to open or is no VST 2.x effect with an audio input.
    explicit PluginSession(const std::string& libraryPath);
    ~PluginSession() override;
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    const std::string& libraryPath() const { return libraryPath_; }

    void setSampleRate(int rate);
    int sampleRate() const { return sampleRate_; }
    void setBlockSize(int frames);
    // The effect's unique identifier, which program files name.
    int32_t effectId() const;
    int programCount() const;
    void selectProgram(int program);
    int currentProgram() const;
    std::string programName() const;

    int parameterCount() const override;
    std::string parameterName(int index) const override;
    std::string parameterDisplay(int index) const override;
    std::string parameterLabel(int index) const override;
    float parameterValue(int index) const override;
    void setParameterValue(int index, float value) override;

    // Switches the effect on. Messages sent until the first block are counted, not passed on:
    // they are what the plug-in does while it is being set up, not a result of the input.
    void start(MessageSink& sink);
    // Processes the next block of the input; its messages carry the block's start plus their
    // deltaFrames.
    void process(std::span<float> block);
    // Switches off and closes the effect; its last messages carry the end of the input.
    void close();

    uint64_t framesProcessed() const { return framesProcessed_; }
    // What the plug-in sent before the first block, by kind.
    const KindCounts& messagesBeforeAudio() const { return messagesBeforeAudio_; }

private:
    // Passes on what the plug-in sent during the call just made, stamped as of that call. Throws
    // RenderError when the plug-in sent more than the host could keep.
    void takeMidi();
    void received(const ReceivedMidi& midi) noexcept;

    enum class Stage { settingUp, processing, closing };

    std::string libraryPath_;
    // The library outlives the instance, and what received() reads outlives the host, which
    // closes a still open instance when it is destroyed.
    std::unique_ptr<PluginLibrary> library_;
    MessageSink* sink_ = nullptr;
    Stage stage_ = Stage::settingUp;
    int sampleRate_ = 0;
    uint64_t blockStart_ = 0;
    int32_t blockLength_ = 0;
    uint64_t framesProcessed_ = 0;
    uint64_t lastFrame_ = 0;
    KindCounts messagesBeforeAudio_{};
    PluginHost host_;
    vst::AEffect* effect_ = nullptr;
    std::vector<float*> inputs_;
    std::vector<float*> outputs_;
    std::vector<float> silence_;
    std::vector<std::vector<float>> outputBuffers_;
};

} // namespace vorbel::render
