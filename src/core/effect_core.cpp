#include "core/effect_core.h"

#include "parameters/copy_text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t kControlChangeKind = 0xF0 & kControlChange;
constexpr uint8_t kHighestControllerValue = 127;

// NaN fails the comparison and becomes 0 with the negative values. The test is "above 0" because
// denormals count as 0 in our float environment, and a negative one would pass "at least 0"
// unchanged.
float clamped(float value) {
    if (value > 1.0f) {
        return 1.0f;
    }
    return value > 0.0f ? value : 0.0f;
}

uint64_t bitOf(int32_t index) {
    return uint64_t{1} << index;
}

} // namespace

EffectCore::EffectCore(Device& device, EffectOutput& output, int32_t midiControlled)
    : device_(device), output_(output), table_(device.table()),
      midiControlled_(std::min(midiControlled, device.table().size())) {
    for (int32_t i = 0; i < table_.size(); ++i) {
        if (table_[i].has(kOutputOnly)) {
            outputIndex_ = i;
        }
    }
}

void EffectCore::start() {
    // Made last to first, as the first hosts saw the bank built.
    for (int32_t p = kProgramCount - 1; p >= 0; --p) {
        for (int32_t i = 0; i < table_.size(); ++i) {
            programs_[p].values[i] = table_[i].hostDefault;
        }
        std::snprintf(programs_[p].name, kProgramNameCapacity, "program %d", static_cast<int>(p));
    }
    started_ = true;
    setProgram(0);
}

void EffectCore::setParameter(int32_t index, float value) {
    storeAndApply(index, value, Origin::host);
}

void EffectCore::storeAndApply(int32_t index, float value, Origin origin) {
    value = clamped(value);
    if (!table_.contains(index)) {
        return;
    }
    // The output value belongs to the device; a host may only write it into the program.
    if (index != outputIndex_) {
        values_[index] = value;
    }
    if (started_) {
        applyStored(index, origin);
    }
    // The program keeps the value as given, also where application derived another one.
    programs_[currentProgram_].values[index] = value;
}

void EffectCore::applyStored(int32_t index, Origin origin) {
    device_.prepare(output_.sampleRate());
    if (index == outputIndex_ || defer(index, origin)) {
        return;
    }
    device_.apply(index, values_[index], *this);
}

// Rows that open a device are carried out later on a host thread when MIDI sets them: MIDI
// arrives on the audio thread or wherever the host delivers its events, and opening a device
// there could block it or show an error box.
bool EffectCore::defer(int32_t index, Origin origin) {
    if (!table_[index].has(kOpensDevice)) {
        return false;
    }
    switch (origin) {
    case Origin::host:
        // A value applied now replaces whatever MIDI asked for before it.
        deferred_.fetch_and(~bitOf(index));
        return false;
    case Origin::deferred:
        // A newer request that arrived meanwhile stays.
        return false;
    case Origin::midiControl:
        break;
    }
    // Kept apart from the stored value, which a read-back may rewrite before a host thread comes
    // by to carry the change out.
    deferredValues_[index] = values_[index];
    deferred_.fetch_or(bitOf(index));
    return true;
}

void EffectCore::carryOutDeferredChanges() {
    if (deferred_.load() == 0) {
        return;
    }
    const uint64_t pending = deferred_.exchange(0);
    for (int32_t i = 0; i < table_.size(); ++i) {
        if ((pending & bitOf(i)) != 0) {
            values_[i] = deferredValues_[i];
            applyStored(i, Origin::deferred);
        }
    }
}

float EffectCore::getParameter(int32_t index) {
    if (index < 0) {
        return 0.0f;
    }
    // Indices past the table read the last row, as the first hosts expect.
    index = std::min(index, table_.size() - 1);
    const float answer = clamped(device_.read(index, *this));
    // The stored value follows what is in effect, so that a later re-application (resume, a
    // status mode change) applies what the host was shown.
    if (values_[index] != answer) {
        values_[index] = answer;
    }
    return answer;
}

void EffectCore::parameterText(int32_t index, char separator, char* text) const {
    if (index < 0) {
        *text = '\0';
        return;
    }
    DisplayText out{};
    device_.show(std::min(index, table_.size() - 1), *this, separator, out);
    copyText(text, out.data(), kNameTextLimit);
}

const char* EffectCore::parameterName(int32_t index) const {
    return table_.contains(index) ? table_[index].name : "";
}

const char* EffectCore::parameterLabel(int32_t index) const {
    return table_.contains(index) ? table_[index].label : "";
}

void EffectCore::setProgram(int32_t program) {
    if (program < 0 || program >= kProgramCount) {
        return;
    }
    currentProgram_ = program;
    // Applying one value may write others of the program (a status mode re-applies the
    // controller number), so the program's own values are taken before anything is applied.
    const std::array<Relaxed<float>, kMaxParameters> selected = programs_[program].values;
    for (int32_t i = 0; i < table_.size(); ++i) {
        setParameter(i, selected[i]);
    }
}

void EffectCore::setProgramName(const char* name) {
    copyText(programs_[currentProgram_].name, name, kProgramNameCapacity - 1);
}

void EffectCore::resume() {
    resuming_ = true;
    for (int32_t i = 0; i < table_.size(); ++i) {
        setParameter(i, values_[i]);
    }
    resuming_ = false;
}

void EffectCore::handleMidiMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    if ((status & 0xF0) == kControlChangeKind && data1 < midiControlled_) {
        storeAndApply(data1, static_cast<float>(std::min(data2, kHighestControllerValue) / 127.0),
                      Origin::midiControl);
        return;
    }
    device_.controlMessage(status, data1, data2);
}

void EffectCore::process(const float* input, int32_t frames, MessageSink& sink) noexcept {
    if (frames <= 0) {
        return;
    }
    blockSink_ = &sink;
    device_.process(input, frames, *this);
    blockSink_ = nullptr;
}

float EffectCore::storedValue(int32_t index) const {
    return values_[index];
}

void EffectCore::setStoredValue(int32_t index, float value) {
    values_[index] = value;
}

double EffectCore::sampleRate() const {
    return output_.sampleRate();
}

bool EffectCore::resuming() const {
    return resuming_;
}

void EffectCore::sendAllNotesOff() {
    output_.sendAllNotesOff();
}

void EffectCore::reapply(int32_t index) {
    setParameter(index, values_[index]);
}

void EffectCore::send(const EngineMessage& message) {
    blockSink_->send(message);
}

void EffectCore::setOutputValue(float value) {
    if (outputIndex_ >= 0) {
        values_[outputIndex_] = value;
    }
    blockSink_->setOutputValue(value);
}
