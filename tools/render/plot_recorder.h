// Keeps what the plot shows in a fixed number of time columns, however long the input: the peak
// input level, the range of the emitted values and the notes that sounded. When the columns run
// out, neighbours are merged pairwise and each column covers twice the time.
#pragma once

#include "render/message_sink.h"

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorbel::render {

struct PlotColumn {
    float levelPeak = 0.0f;
    bool hasValue = false;
    // Emitted values scaled to 0..1 by the largest value of their kind.
    float valueLow = 0.0f;
    float valueHigh = 0.0f;
    std::bitset<128> notes;

    void merge(const PlotColumn& later);
};

class PlotRecorder final : public MessageSink {
public:
    explicit PlotRecorder(size_t maxColumns = 1000);

    // The next samples of the input as the plug-in heard them.
    void addAudio(std::span<const float> samples);
    void add(const TimedMessage& message) noexcept override;
    void finish(uint64_t endFrame) override;

    const std::vector<PlotColumn>& columns() const { return columns_; }
    uint64_t framesPerColumn() const { return framesPerColumn_; }
    uint64_t frames() const { return endFrame_; }
    // The kind of the emitted values, controlChange when there were none.
    MessageKind valueKind() const { return valueKind_; }
    // What the values are: "control change 11 Expression Controller", "pitch wheel"; empty when
    // none was sent.
    std::string valueName() const;

private:
    PlotColumn& columnAt(uint64_t frame) noexcept;
    void halveColumns() noexcept;

    size_t maxColumns_;
    uint64_t framesPerColumn_ = 1;
    std::vector<PlotColumn> columns_;
    uint64_t audioFrames_ = 0;
    uint64_t endFrame_ = 0;
    std::bitset<128> sounding_;
    MessageKind valueKind_ = MessageKind::controlChange;
    bool hasValues_ = false;
    // The controller of the control changes, or kSeveralControllers.
    int controller_ = -1;
};

} // namespace vorbel::render
