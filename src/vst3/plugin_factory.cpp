/*
 * Answers a host's questions about the module and makes instances of its one effect class, with
 * names and identifiers taken from the Vst3Identity of the device. A host gets the factory from
 * shared(), reads the class description in one of three layouts, then passes the class identifier
 * back to createInstance. The 8-bit PClassInfo2 is the source from which the older and the Unicode
 * layouts are filled. One factory object is shared through a file-level pointer, which its
 * destructor clears.
 */
#include "vst3/plugin_factory.h"

#include "parameters/copy_text.h"
#include "vst3/vst3_effect.h"
#include "vst3_interfaces/text_utf16.h"

#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstring>
#include <new>

namespace vst3_binding {

namespace {

PluginFactory* sharedFactory = nullptr;

// A field of `size` bytes holds the text and its terminating zero.
void copyField(char8* out, const char* text, size_t size) {
    copyText(out, text, static_cast<int32_t>(size) - 1);
}

// Widens through a 128-character buffer, then copies up to and including the zero. Text that
// doesn't fit is cut: with a size of 64, at most 63 characters are copied and out[63] becomes the
// zero. The size must be at least 1, and small enough that the loop stays within the buffer.
void copyWide(char16* out, const char* text, size_t size) {
    String128 wide{};
    vst3_text::widen(text, wide);
    for (size_t i = 0; i + 1 < size; ++i) {
        out[i] = static_cast<char16>(wide[i]);
        if (wide[i] == 0) {
            return;
        }
    }
    out[size - 1] = 0;
}

// Builds the identifier through FUID just as getClassInfo2 does, so both agree on the byte order
// of the four words. A null identifier matches nothing.
bool isOurClass(const Vst3Identity& identity, const char* classId) {
    const FUID ours(identity.classId[0], identity.classId[1], identity.classId[2],
                    identity.classId[3]);
    return classId != nullptr && FUnknownPrivate::iidEqual(classId, ours.toTUID());
}

} // namespace

// A new ComObject already counts one reference, which becomes the caller's, so only the branch for
// an existing factory adds one. The result is null when memory runs out, and the next call tries
// again.
IPluginFactory* PluginFactory::shared() {
    if (sharedFactory == nullptr) {
        sharedFactory = new (std::nothrow) PluginFactory(vst3Device());
    } else {
        sharedFactory->addRef();
    }
    return sharedFactory;
}

// Runs on the last release. Clearing the pointer makes the next shared() build a new factory
// instead of handing out a deleted one.
PluginFactory::~PluginFactory() {
    sharedFactory = nullptr;
}

// ComObject itself matches only FUnknown and IPluginFactory3, so the two older interfaces that it
// derives from are answered here. The caller, queryInterface, adds the reference.
void* PluginFactory::otherInterface(const TUID wanted) {
    if (FUnknownPrivate::iidEqual(wanted, IPluginFactory::iid)) {
        return static_cast<IPluginFactory*>(this);
    }
    if (FUnknownPrivate::iidEqual(wanted, IPluginFactory2::iid)) {
        return static_cast<IPluginFactory2*>(this);
    }
    return nullptr;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) {
        return kInvalidArgument;
    }
    *info = PFactoryInfo{};
    copyField(info->vendor, device_.identity.vendor, PFactoryInfo::kNameSize);
    copyField(info->url, device_.identity.url, PFactoryInfo::kURLSize);
    copyField(info->email, device_.identity.email, PFactoryInfo::kEmailSize);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    if (index != 0 || info == nullptr) {
        return kInvalidArgument;
    }
    PClassInfo2 full{};
    // The result needs no check, as the index and the pointer have passed the same tests above.
    getClassInfo2(index, &full);
    std::memcpy(info->cid, full.cid, sizeof(TUID));
    info->cardinality = full.cardinality;
    copyField(info->category, full.category, PClassInfo::kCategorySize);
    copyField(info->name, full.name, PClassInfo::kNameSize);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (index != 0 || info == nullptr) {
        return kInvalidArgument;
    }
    const Vst3Identity& identity = device_.identity;
    *info = PClassInfo2{};
    const FUID id(identity.classId[0], identity.classId[1], identity.classId[2],
                  identity.classId[3]);
    std::memcpy(info->cid, id.toTUID(), sizeof(TUID));
    info->cardinality = PClassInfo::kManyInstances;
    copyField(info->category, kVstAudioEffectClass, PClassInfo::kCategorySize);
    copyField(info->name, identity.name, PClassInfo::kNameSize);
    // Not distributable: the component is its own controller.
    info->classFlags = 0;
    copyField(info->subCategories, identity.subCategories, PClassInfo2::kSubCategoriesSize);
    copyField(info->vendor, identity.vendor, PClassInfo2::kVendorSize);
    copyField(info->version, identity.version, PClassInfo2::kVersionSize);
    copyField(info->sdkVersion, kVstVersionString, PClassInfo2::kVersionSize);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    PClassInfo2 full{};
    if (info == nullptr || getClassInfo2(index, &full) != kResultOk) {
        return kInvalidArgument;
    }
    *info = PClassInfoW{};
    std::memcpy(info->cid, full.cid, sizeof(TUID));
    info->cardinality = full.cardinality;
    copyField(info->category, full.category, PClassInfo::kCategorySize);
    // In this layout the name, vendor and version texts are 16-bit, while the category and
    // subcategories stay 8-bit.
    copyWide(info->name, full.name, PClassInfo::kNameSize);
    info->classFlags = full.classFlags;
    copyField(info->subCategories, full.subCategories, PClassInfo2::kSubCategoriesSize);
    copyWide(info->vendor, full.vendor, PClassInfo2::kVendorSize);
    copyWide(info->version, full.version, PClassInfo2::kVersionSize);
    copyWide(info->sdkVersion, full.sdkVersion, PClassInfo2::kVersionSize);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString classId, FIDString interfaceId,
                                                 void** object) {
    if (object == nullptr) {
        return kInvalidArgument;
    }
    *object = nullptr;
    if (!isOurClass(device_.identity, classId) || interfaceId == nullptr) {
        return kNoInterface;
    }
    Vst3Effect* effect = nullptr;
    // A failed allocation has to become a result code, because an exception must not cross the
    // interface into the host.
    try {
        effect = new Vst3Effect(device_);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    // The effect starts with one reference of its own and queryInterface adds the host's on
    // success. The release then leaves the host as sole owner or, if the interface is unknown,
    // deletes the effect. Releasing first would destroy it before the query.
    const tresult result = effect->queryInterface(interfaceId, object);
    effect->release();
    return result;
}

} // namespace vst3_binding
