// What a VST 3 host hands a plug-in, written for the test host: the host application, a memory
// stream, parameter change lists, event lists and a component handler that records what the
// controller tells it. Every list is sized when it is made, so that nothing the plug-in calls
// during process touches the heap on the host's side either.
//
// The objects live as long as the test that owns them: their reference counts are kept only to
// check that the plug-in gives back every reference it took.
#pragma once

#include "vst3_interfaces/com_object.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vst3_test {

using namespace Steinberg;

// A host object belongs to the test that makes it; the plug-in's references are only counted.
template <class... Interfaces> class HostObject : public vst3_com::ComObject<Interfaces...> {
public:
    // References beyond the one the owner holds.
    uint32 referencesHeld() const { return this->references() - 1; }

protected:
    void lastReferenceGone() override {}
};

class HostApplication final : public HostObject<Vst::IHostApplication> {
public:
    tresult PLUGIN_API getName(Vst::String128 name) override;
    // The test host makes no messages or attribute lists.
    tresult PLUGIN_API createInstance(TUID, TUID, void** object) override {
        *object = nullptr;
        return kNoInterface;
    }
};

// A stream over bytes in memory, as hosts hand to getState and setState.
class MemoryStream final : public HostObject<IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    tresult PLUGIN_API read(void* buffer, int32 count, int32* done) override;
    tresult PLUGIN_API write(void* buffer, int32 count, int32* done) override;
    tresult PLUGIN_API seek(int64 position, int32 mode, int64* result) override;
    tresult PLUGIN_API tell(int64* position) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    int64_t position() const { return position_; }
    void rewind() { position_ = 0; }

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

class ParameterQueue final : public HostObject<Vst::IParamValueQueue> {
public:
    explicit ParameterQueue(int32 capacity) : points_(static_cast<size_t>(capacity)) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id_; }
    int32 PLUGIN_API getPointCount() override { return count_; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
    tresult PLUGIN_API addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override;

    void reset(Vst::ParamID id) {
        id_ = id;
        count_ = 0;
    }

private:
    struct Point {
        int32 offset;
        Vst::ParamValue value;
    };
    Vst::ParamID id_ = 0;
    int32 count_ = 0;
    std::vector<Point> points_;
};

// One block's changes: at most `parameters` parameters with at most `points` points each.
class ParameterChanges final : public HostObject<Vst::IParameterChanges> {
public:
    ParameterChanges(int32 parameters, int32 points);
    ~ParameterChanges();
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    int32 PLUGIN_API getParameterCount() override { return count_; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id,
                                                       int32& index) override;

    void clear() { count_ = 0; }
    // The host's own change: one point for `id`.
    void add(Vst::ParamID id, int32 offset, Vst::ParamValue value);

    struct Change {
        Vst::ParamID id;
        int32 offset;
        Vst::ParamValue value;
    };
    // Every point of every queue, queue by queue.
    std::vector<Change> changes() const;

private:
    std::vector<ParameterQueue*> queues_;
    int32 count_ = 0;
};

class EventList final : public HostObject<Vst::IEventList> {
public:
    explicit EventList(int32 capacity) : events_(static_cast<size_t>(capacity)) {}

    int32 PLUGIN_API getEventCount() override { return count_; }
    tresult PLUGIN_API getEvent(int32 index, Vst::Event& event) override;
    tresult PLUGIN_API addEvent(Vst::Event& event) override;

    void clear() { count_ = 0; }
    const Vst::Event* begin() const { return events_.data(); }
    const Vst::Event* end() const { return events_.data() + count_; }
    // Events the plug-in tried to add beyond the capacity.
    int32 refused() const { return refused_; }

private:
    std::vector<Vst::Event> events_;
    int32 count_ = 0;
    int32 refused_ = 0;
};

// Records what the controller reports: edits by parameter and restart requests.
class ComponentHandler final : public HostObject<Vst::IComponentHandler> {
public:
    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override {
        edits.push_back({id, value});
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override {
        restartFlags.push_back(flags);
        return kResultOk;
    }

    struct Edit {
        Vst::ParamID id;
        Vst::ParamValue value;
    };
    std::vector<Edit> edits;
    std::vector<int32> restartFlags;
};

} // namespace vst3_test
