/*
 * Backs the test host's objects with storage fixed at construction: a list fills slots it already
 * has, a count says how many are live, and a full list answers with an error or null instead of
 * growing. The parameter changes own a pool of queues, hand out the next one when a parameter ID
 * first appears and the same one after that. The memory stream is the exception, since a write may
 * enlarge it. Its reads, writes and seeks share one position, so bytes just written must be
 * rewound before they can be read back.
 */
#include "vst3/host_objects.h"

#include "vst3_interfaces/text_utf16.h"

#include <algorithm>

namespace vst3_test {

tresult PLUGIN_API HostApplication::getName(Vst::String128 name) {
    vst3_text::widen("vorbel test host", name);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 count, int32* done) {
    if (count < 0 || (buffer == nullptr && count > 0)) {
        return kInvalidArgument;
    }
    // Negative when a seek has gone past the end; the clamp then makes the read succeed with 0
    // bytes. With 10 bytes, position 8 and count 5, it takes 2.
    const auto available = static_cast<int64_t>(bytes_.size()) - position_;
    const auto taken = static_cast<int32>(std::clamp<int64_t>(available, 0, count));
    if (taken > 0) {
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(taken));
    }
    position_ += taken;
    if (done != nullptr) {
        *done = taken;
    }
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 count, int32* done) {
    if (count < 0 || (buffer == nullptr && count > 0)) {
        return kInvalidArgument;
    }
    // Writes overwrite from the position and grow the buffer only if they run past its end; after
    // a seek beyond the end, resize fills the gap with zeros.
    const auto end = static_cast<size_t>(position_) + static_cast<size_t>(count);
    if (bytes_.size() < end) {
        bytes_.resize(end);
    }
    std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    if (done != nullptr) {
        *done = count;
    }
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 position, int32 mode, int64* result) {
    int64_t base = 0;
    switch (mode) {
    case kIBSeekSet:
        base = 0;
        break;
    case kIBSeekCur:
        base = position_;
        break;
    case kIBSeekEnd:
        base = static_cast<int64_t>(bytes_.size());
        break;
    default:
        return kInvalidArgument;
    }
    // Only a target before the first byte is refused, and the position then stays as it was. A
    // target past the end is accepted.
    if (base + position < 0) {
        return kInvalidArgument;
    }
    position_ = base + position;
    if (result != nullptr) {
        *result = position_;
    }
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* position) {
    if (position == nullptr) {
        return kInvalidArgument;
    }
    *position = position_;
    return kResultOk;
}

tresult PLUGIN_API ParameterQueue::getPoint(int32 index, int32& sampleOffset,
                                            Vst::ParamValue& value) {
    if (index < 0 || index >= count_) {
        return kInvalidArgument;
    }
    sampleOffset = points_[static_cast<size_t>(index)].offset;
    value = points_[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParameterQueue::addPoint(int32 sampleOffset, Vst::ParamValue value,
                                            int32& index) {
    if (count_ == static_cast<int32>(points_.size())) {
        return kOutOfMemory;
    }
    // Points stay in the order they were added, not sorted by offset.
    points_[static_cast<size_t>(count_)] = {sampleOffset, value};
    index = count_++;
    return kResultOk;
}

ParameterChanges::ParameterChanges(int32 parameters, int32 points) {
    for (int32 i = 0; i < parameters; ++i) {
        queues_.push_back(new ParameterQueue(points));
    }
}

ParameterChanges::~ParameterChanges() {
    // The queues are owned here as raw pointers: releasing the last reference to a host object
    // frees nothing, so they must be deleted.
    for (ParameterQueue* queue : queues_) {
        delete queue;
    }
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
    if (index < 0 || index >= count_) {
        return nullptr;
    }
    return queues_[static_cast<size_t>(index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                     int32& index) {
    // An ID already in use gets its existing queue, so a block never holds two queues for one
    // parameter.
    for (int32 i = 0; i < count_; ++i) {
        if (queues_[static_cast<size_t>(i)]->getParameterId() == id) {
            index = i;
            return queues_[static_cast<size_t>(i)];
        }
    }
    if (count_ == static_cast<int32>(queues_.size())) {
        return nullptr;
    }
    ParameterQueue* queue = queues_[static_cast<size_t>(count_)];
    // Clearing the list only sets its count to zero, so a reused queue still has its old ID and
    // points until this reset.
    queue->reset(id);
    index = count_++;
    return queue;
}

void ParameterChanges::add(Vst::ParamID id, int32 offset, Vst::ParamValue value) {
    int32 index = 0;
    Vst::IParamValueQueue* queue = addParameterData(id, index);
    if (queue != nullptr) {
        // The index is reused here to receive the point's position. A change that finds no free
        // queue or point is dropped without a report.
        queue->addPoint(offset, value, index);
    }
}

std::vector<ParameterChanges::Change> ParameterChanges::changes() const {
    std::vector<Change> all;
    for (int32 i = 0; i < count_; ++i) {
        ParameterQueue* queue = queues_[static_cast<size_t>(i)];
        for (int32 point = 0; point < queue->getPointCount(); ++point) {
            Change change{queue->getParameterId(), 0, 0.0};
            queue->getPoint(point, change.offset, change.value);
            all.push_back(change);
        }
    }
    return all;
}

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& event) {
    if (index < 0 || index >= count_) {
        return kInvalidArgument;
    }
    event = events_[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& event) {
    if (count_ == static_cast<int32>(events_.size())) {
        // Clearing the list leaves this count alone, so refusals add up over all blocks.
        ++refused_;
        return kOutOfMemory;
    }
    events_[static_cast<size_t>(count_++)] = event;
    return kResultOk;
}

} // namespace vst3_test
