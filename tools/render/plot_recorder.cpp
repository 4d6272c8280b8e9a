/*
 * Sorts audio peaks and messages into time columns of equal length. Both go through columnAt,
 * which appends columns as time advances and, when a frame lies beyond the limit, halves their
 * number so that each covers twice the frames. The notes held at present are kept beside the
 * columns, so that a new column can start with them. finish comes last and fits the columns to the
 * final length.
 */
#include "render/plot_recorder.h"

#include <algorithm>
#include <cmath>

namespace vorbel::render {

namespace {

// One above the highest MIDI controller number, 127, so it cannot be mistaken for a controller.
constexpr int kSeveralControllers = 128;

} // namespace

void PlotColumn::merge(const PlotColumn& later) {
    levelPeak = std::max(levelPeak, later.levelPeak);
    if (later.hasValue) {
        // A column without values holds zeros, which must not enter the minimum.
        valueLow = hasValue ? std::min(valueLow, later.valueLow) : later.valueLow;
        valueHigh = hasValue ? std::max(valueHigh, later.valueHigh) : later.valueHigh;
        hasValue = true;
    }
    notes |= later.notes;
}

PlotRecorder::PlotRecorder(size_t maxColumns) : maxColumns_(std::max<size_t>(maxColumns, 2)) {
    // Never more than this, so that adding a column inside the plug-in's callback cannot allocate.
    columns_.reserve(maxColumns_);
}

void PlotRecorder::halveColumns() noexcept {
    // Rounded up so that an odd last column survives unmerged: five become three. Working in place
    // is possible because column i is written only after 2 * i has been read.
    const size_t halved = (columns_.size() + 1) / 2;
    for (size_t i = 0; i < halved; ++i) {
        PlotColumn merged = columns_[2 * i];
        if (2 * i + 1 < columns_.size()) {
            merged.merge(columns_[2 * i + 1]);
        }
        columns_[i] = merged;
    }
    columns_.resize(halved);
    framesPerColumn_ *= 2;
}

PlotColumn& PlotRecorder::columnAt(uint64_t frame) noexcept {
    // With 1000 columns of 4 frames, frame 4000 would need index 1000; one halving makes it 500.
    while (frame / framesPerColumn_ >= maxColumns_) {
        halveColumns();
    }
    const size_t index = frame / framesPerColumn_;
    while (columns_.size() <= index) {
        PlotColumn next;
        // A held note thus marks columns in which no message arrives.
        next.notes = sounding_;
        columns_.push_back(next);
    }
    return columns_[index];
}

void PlotRecorder::addAudio(std::span<const float> samples) {
    size_t done = 0;
    while (done < samples.size()) {
        PlotColumn& column = columnAt(audioFrames_);
        // Read after columnAt, which may have doubled framesPerColumn_. With 8 frames a column and
        // 13 done, 3 are left.
        const uint64_t untilNext = framesPerColumn_ - audioFrames_ % framesPerColumn_;
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(untilNext, samples.size() - done));
        float peak = column.levelPeak;
        for (size_t i = done; i < done + count; ++i) {
            peak = std::max(peak, std::fabs(samples[i]));
        }
        column.levelPeak = peak;
        done += count;
        audioFrames_ += count;
    }
}

void PlotRecorder::add(const TimedMessage& message) noexcept {
    const MessageKind kind = kindOf(message.bytes);
    PlotColumn& column = columnAt(message.frame);
    // Taken from the address, which holds because no column is added or merged in the rest of this
    // method.
    const size_t index = static_cast<size_t>(&column - columns_.data());
    std::bitset<128> started;
    std::bitset<128> ended;
    switch (kind) {
    case MessageKind::controlChange:
    case MessageKind::programChange:
    case MessageKind::channelPressure:
    case MessageKind::pitchWheel: {
        const float value = static_cast<float>(messageValue(message.bytes)) /
                            static_cast<float>(largestValue(kind));
        column.valueLow = column.hasValue ? std::min(column.valueLow, value) : value;
        column.valueHigh = column.hasValue ? std::max(column.valueHigh, value) : value;
        column.hasValue = true;
        valueKind_ = kind;
        hasValues_ = true;
        if (kind == MessageKind::controlChange) {
            // The first controller is remembered; a different one turns this into
            // kSeveralControllers, which no later message undoes.
            controller_ = controller_ < 0 || controller_ == message.bytes[1] ? message.bytes[1]
                                                                             : kSeveralControllers;
        }
        break;
    }
    // In MIDI a note-on with velocity 0 ends the note.
    case MessageKind::noteOn:
        (message.bytes[2] > 0 ? started : ended).set(message.bytes[1]);
        break;
    case MessageKind::noteOff:
        ended.set(message.bytes[1]);
        break;
    case MessageKind::allNotesOff:
        ended.set();
        break;
    default:
        break;
    }
    sounding_ = (sounding_ & ~ended) | started;
    // Later columns may already exist (the audio of a block can be added before its messages):
    // they take the change too.
    column.notes |= started;
    for (size_t i = index + 1; i < columns_.size(); ++i) {
        columns_[i].notes = (columns_[i].notes & ~ended) | started;
    }
}

void PlotRecorder::finish(uint64_t endFrame) {
    endFrame_ = std::max(endFrame, audioFrames_);
    if (endFrame_ > 0) {
        // Called for its effect alone: it creates the columns up to the last frame.
        columnAt(endFrame_ - 1);
    }
    // The all-notes-off of the closing plug-in comes at the end of the input, just after its last
    // sample, and may have opened a column of its own: it belongs to the last one.
    const uint64_t used =
        std::max<uint64_t>((endFrame_ + framesPerColumn_ - 1) / framesPerColumn_, 1);
    // 17 frames at 8 a column use 3. At least one is used, so there are two or more columns
    // whenever the loop runs.
    while (columns_.size() > used) {
        columns_[columns_.size() - 2].merge(columns_.back());
        columns_.pop_back();
    }
}

} // namespace vorbel::render

namespace vorbel::render {

std::string PlotRecorder::valueName() const {
    if (!hasValues_) {
        return {};
    }
    std::string name = kindName(valueKind_);
    if (valueKind_ == MessageKind::controlChange && controller_ >= 0 &&
        controller_ < kSeveralControllers) {
        name += " " + controllerText(controller_);
    }
    return name;
}

} // namespace vorbel::render
