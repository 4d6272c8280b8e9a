// queryInterface and reference counting for a class that implements the VST 3 interfaces
// `Interfaces`, the first of which stands for FUnknown. The last release calls
// lastReferenceGone(), which deletes the object unless its owner keeps it.
#pragma once

#include <pluginterfaces/base/funknown.h>

#include <atomic>
#include <tuple>

namespace vst3_com {

template <class... Interfaces> class ComObject : public Interfaces... {
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID wanted,
                                                 void** object) override {
        if (object == nullptr) {
            return Steinberg::kInvalidArgument;
        }
        *object = nullptr;
        if (Steinberg::FUnknownPrivate::iidEqual(wanted, Steinberg::FUnknown::iid)) {
            *object = static_cast<Steinberg::FUnknown*>(static_cast<First*>(this));
        } else {
            (void)(found<Interfaces>(wanted, object) || ...);
            if (*object == nullptr) {
                *object = otherInterface(wanted);
            }
        }
        if (*object == nullptr) {
            return Steinberg::kNoInterface;
        }
        addRef();
        return Steinberg::kResultOk;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references_; }
    Steinberg::uint32 PLUGIN_API release() override {
        const Steinberg::uint32 left = --references_;
        if (left == 0) {
            lastReferenceGone();
        }
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    virtual void lastReferenceGone() { delete this; }
    // An interface that none of `Interfaces` is but one of them derives from (IPluginBase).
    virtual void* otherInterface(const Steinberg::TUID) { return nullptr; }
    Steinberg::uint32 references() const { return references_; }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    template <class Interface> bool found(const Steinberg::TUID wanted, void** object) {
        if (!Steinberg::FUnknownPrivate::iidEqual(wanted, Interface::iid)) {
            return false;
        }
        *object = static_cast<Interface*>(this);
        return true;
    }

    std::atomic<Steinberg::uint32> references_{1};
};

} // namespace vst3_com
