/*
 * Runs one plug-in instance from loading to closing and turns what it sends into messages stamped
 * with input frames. Calls that change the plug-in's state end in takeMidi, which drains the
 * host's store through received; there stage_ decides whether a message is counted or stamped and
 * handed to the sink. The expected order is sample rate and block size, start, process for each
 * block, then close. After close the effect is gone, and the methods that read it must not be
 * called.
 */
#include "render/plugin_session.h"

#include "render/options.h"
#include "render/render_error.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace vorbel::render {

namespace {

std::unique_ptr<PluginLibrary> loadLibrary(const std::string& path) {
    std::error_code ignored;
    // Checked ahead of the loader so that a missing file gets a plain message. A path that cannot
    // be examined also counts as missing, since exists returns false on an error.
    if (!std::filesystem::exists(path, ignored)) {
        throw RenderError(path + ": plug-in library does not exist");
    }
    // A name without a folder would send the loader searching the system's library folders.
    const std::string absolute = std::filesystem::absolute(path).string();
    std::string error;
    auto library = PluginLibrary::open(absolute, error);
    if (!library) {
        // The loader's reasons often start with the path again.
        if (error.starts_with(absolute + ": ")) {
            // The 2 is for the colon and the blank after the path.
            error.erase(0, absolute.size() + 2);
        }
        throw RenderError(path + ": cannot be loaded as a plug-in (" + error + ")");
    }
    return library;
}

} // namespace

PluginSession::PluginSession(const std::string& libraryPath)
    : libraryPath_(libraryPath), library_(loadLibrary(libraryPath)) {
    // A throw from here on skips the destructor, but the members already built are destroyed in
    // reverse order, so host_ goes before library_ and the plug-in's code is still loaded while
    // the instance is closed.
    effect_ = host_.open(library_->entry());
    if (effect_ == nullptr) {
        throw RenderError(libraryPath_ +
                          ": the plug-in refused to open (its entry point gave no effect)");
    }
    if (effect_->magic != vst::kEffectMagic) {
        throw RenderError(libraryPath_ +
                          ": is not a VST 2.x plug-in (its effect has a wrong magic number)");
    }
    if (effect_->numInputs < 1) {
        throw RenderError(libraryPath_ + ": the plug-in has no audio input to feed");
    }
    host_.dispatch(vst::effOpen);
    setBlockSize(kDefaultBlockSize);
}

PluginSession::~PluginSession() {
    // Whatever the plug-in still sends while it is torn down after a failure goes nowhere.
    sink_ = nullptr;
    // After close() there is nothing left to do, and a close() that failed halfway is not started
    // again. takeMidi is not called here because it can throw.
    if (effect_ != nullptr && stage_ != Stage::closing) {
        stage_ = Stage::closing;
        host_.close();
    }
}

void PluginSession::setSampleRate(int rate) {
    sampleRate_ = rate;
    host_.dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    takeMidi();
}

void PluginSession::setBlockSize(int frames) {
    const auto size = static_cast<size_t>(frames);
    silence_.assign(size, 0.0f);
    // At least one buffer is kept even for an effect without outputs, so the output list is never
    // empty.
    outputBuffers_.assign(static_cast<size_t>(std::max(effect_->numOutputs, 1)),
                          std::vector<float>(size, 0.0f));
    // All inputs start on the shared silence; process() replaces only the first, so any further
    // input hears silence. Both pointer lists are rebuilt with each size because assign may move
    // the buffers.
    inputs_.assign(static_cast<size_t>(effect_->numInputs), silence_.data());
    outputs_.clear();
    for (std::vector<float>& buffer : outputBuffers_) {
        outputs_.push_back(buffer.data());
    }
    host_.dispatch(vst::effSetBlockSize, 0, frames);
    takeMidi();
}

int32_t PluginSession::effectId() const {
    return effect_->uniqueID;
}

int PluginSession::programCount() const {
    return effect_->numPrograms;
}

void PluginSession::selectProgram(int program) {
    host_.dispatch(vst::effSetProgram, 0, program);
    takeMidi();
}

int PluginSession::currentProgram() const {
    return static_cast<int>(host_.dispatch(vst::effGetProgram));
}

std::string PluginSession::programName() const {
    return host_.text(vst::effGetProgramName);
}

int PluginSession::parameterCount() const {
    return effect_->numParams;
}

std::string PluginSession::parameterName(int index) const {
    return host_.text(vst::effGetParamName, index);
}

std::string PluginSession::parameterDisplay(int index) const {
    return host_.text(vst::effGetParamDisplay, index);
}

std::string PluginSession::parameterLabel(int index) const {
    return host_.text(vst::effGetParamLabel, index);
}

float PluginSession::parameterValue(int index) const {
    return effect_->getParameter(effect_, index);
}

void PluginSession::setParameterValue(int index, float value) {
    effect_->setParameter(effect_, index, value);
    takeMidi();
}

// Only the address of the sink is kept, so it must live until close() returns or the session is
// destroyed. The stage stays settingUp, so messages caused by switching on are still counted
// rather than passed on.
void PluginSession::start(MessageSink& sink) {
    sink_ = &sink;
    host_.dispatch(vst::effMainsChanged, 0, 1);
    takeMidi();
}

// The block must not be longer than the last setBlockSize, which fixed the length of the silence
// and output buffers; this is not checked here. The output audio is never read, only the messages
// are.
void PluginSession::process(std::span<float> block) {
    stage_ = Stage::processing;
    blockStart_ = framesProcessed_;
    blockLength_ = static_cast<int32_t>(block.size());
    inputs_[0] = block.data();
    // An effect that lacks the flag or the function gets the older process call instead.
    const bool replacing =
        (effect_->flags & vst::effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr;
    (replacing ? effect_->processReplacing : effect_->process)(effect_, inputs_.data(),
                                                               outputs_.data(), blockLength_);
    // Stamped with the block just processed, before the next one starts.
    takeMidi();
    framesProcessed_ += block.size();
}

void PluginSession::close() {
    // Set before the calls below so that their messages are stamped with framesProcessed_, one
    // past the last input frame, and not placed inside the last block.
    stage_ = Stage::closing;
    host_.dispatch(vst::effMainsChanged, 0, 0);
    host_.close();
    effect_ = nullptr;
    takeMidi();
}

void PluginSession::takeMidi() {
    host_.takeMidi([this](const ReceivedMidi& midi) { received(midi); });
    // Checked after the delivery, so the messages that were kept have reached received() before
    // the error is thrown.
    if (host_.lostMidi() != 0) {
        throw RenderError(libraryPath_ + ": the plug-in sent more than " +
                          std::to_string(host_.midiCapacity()) +
                          " MIDI messages in one call, more than the host keeps");
    }
}

void PluginSession::received(const ReceivedMidi& midi) noexcept {
    if (stage_ == Stage::settingUp) {
        ++messagesBeforeAudio_[static_cast<size_t>(kindOf(midi.bytes))];
        return;
    }
    uint64_t frame = framesProcessed_;
    if (stage_ == Stage::processing) {
        // For a block of 256 frames starting at 512, a deltaFrames of 300 gives frame 767 and one
        // of -5 gives 512. An empty block puts everything on its start.
        const int32_t lastInBlock = std::max(blockLength_ - 1, 0);
        frame = blockStart_ + static_cast<uint64_t>(std::clamp(midi.deltaFrames, 0, lastInBlock));
    }
    // A message never goes back in time, whatever deltaFrames says.
    frame = std::max(frame, lastFrame_);
    lastFrame_ = frame;
    if (sink_ != nullptr) {
        sink_->add({frame, midi.bytes});
    }
}

} // namespace vorbel::render
