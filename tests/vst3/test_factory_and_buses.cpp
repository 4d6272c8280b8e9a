// What a validator checks first: the factory and its class, the interfaces an instance answers,
// its buses and the arrangements it takes and refuses, and the order of setup, activation and
// processing.
#include "vst3/plugin_instance.h"
#include "vst3_interfaces/text_utf16.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace vst3_test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Asks for the same class through the three generations of the factory interface, since hosts
// differ in which one they use. The answers must agree on class ID, vendor and name.
TEST(Factory, DescribesTheVendorAndOneAudioEffect) {
    IPluginFactory& factory = *builtBundle().factory();
    PFactoryInfo info{};
    ASSERT_EQ(factory.getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Pemsik");
    ASSERT_EQ(factory.countClasses(), 1);

    PClassInfo plain{};
    ASSERT_EQ(factory.getClassInfo(0, &plain), kResultOk);
    EXPECT_STREQ(plain.category, kVstAudioEffectClass);
    EXPECT_STREQ(plain.name, "vorbel ^11-17-2003");
    EXPECT_EQ(plain.cardinality, PClassInfo::kManyInstances);
    // With one class, index 0 is the only valid one, and 1 is the first past the end.
    EXPECT_NE(factory.getClassInfo(1, &plain), kResultOk);

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory.queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)),
              kResultOk);
    PClassInfo2 full{};
    ASSERT_EQ(factory2->getClassInfo2(0, &full), kResultOk);
    EXPECT_EQ(std::memcmp(full.cid, plain.cid, sizeof(TUID)), 0);
    // rfind with position 0 can match only at the start, so this is a prefix test: "Fx" must come
    // first and further categories may follow.
    EXPECT_EQ(std::string(full.subCategories).rfind("Fx", 0), 0u) << full.subCategories;
    EXPECT_STREQ(full.vendor, "Pemsik");
    EXPECT_EQ(std::string(full.sdkVersion).rfind("VST 3", 0), 0u) << full.sdkVersion;
    factory2->release();

    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(factory.queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)),
              kResultOk);
    PClassInfoW wide{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    // The name field of PClassInfoW is shorter than a String128. Clearing the array first leaves
    // zeros behind the copied part, so the text is terminated even if the name fills its field.
    String128 name{};
    std::memcpy(name, wide.name, sizeof wide.name);
    EXPECT_EQ(vst3_text::narrow(name), "vorbel ^11-17-2003");
    factory3->release();
}

TEST(Factory, MakesNothingForAnotherClassOrInterface) {
    IPluginFactory& factory = *builtBundle().factory();
    TUID id{};
    ASSERT_TRUE(effectClassId(factory, id));
    // The pointer starts out non-null, so the null check after the call proves that a failing
    // createInstance clears it rather than leaving it alone.
    void* object = &factory;
    TUID other{};
    std::memcpy(other, id, sizeof other);
    // Flipping one bit of the last byte gives an ID that differs as little as possible, so a
    // comparison of only part of the ID would be caught.
    other[15] = static_cast<char>(other[15] ^ 1);
    EXPECT_NE(factory.createInstance(other, IComponent::iid, &object), kResultOk);
    EXPECT_EQ(object, nullptr);
    // Set again because the call above has cleared it. This time the class is right and only the
    // interface is one the component lacks.
    object = &factory;
    EXPECT_NE(factory.createInstance(id, IPlugView::iid, &object), kResultOk);
    EXPECT_EQ(object, nullptr);
}

TEST(Interfaces, TheComponentAnswersWhatAnEffectAndItsControllerMust) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    EXPECT_FALSE(plugin.separateController) << "the component is its own controller";
    // The FUnknown pointer is the object's identity under the COM rules. The loop below compares
    // against it.
    FUnknown* identity = nullptr;
    ASSERT_EQ(plugin.component->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&identity)),
              kResultOk);
    for (const TUID* wanted :
         {&IComponent::iid.toTUID(), &IAudioProcessor::iid.toTUID(), &IEditController::iid.toTUID(),
          &IMidiMapping::iid.toTUID(), &IUnitInfo::iid.toTUID(), &IPluginBase::iid.toTUID()}) {
        FUnknown* answer = nullptr;
        ASSERT_EQ(plugin.component->queryInterface(*wanted, reinterpret_cast<void**>(&answer)),
                  kResultOk);
        // Each successful queryInterface adds a reference, so both this pointer and the answer are
        // released within the same round.
        FUnknown* same = nullptr;
        answer->queryInterface(FUnknown::iid, reinterpret_cast<void**>(&same));
        EXPECT_EQ(same, identity) << "every interface leads back to one object";
        same->release();
        answer->release();
    }
    for (const TUID* refused : {&IPlugView::iid.toTUID(), &IConnectionPoint::iid.toTUID()}) {
        // Starts non-null for the same reason as in the factory test: a refusal has to write null,
        // because hosts may test the pointer instead of the result.
        void* answer = identity;
        EXPECT_EQ(plugin.component->queryInterface(*refused, &answer), kNoInterface);
        EXPECT_EQ(answer, nullptr);
    }
    identity->release();
    // There is no editor, and null is how a controller says so, leaving the host to show its
    // generic view.
    EXPECT_EQ(plugin.controller->createView(ViewType::kEditor), nullptr);
}

TEST(Interfaces, TheHostsObjectsAreGivenBack) {
    // Declared outside the inner block so that it outlives the plug-in. The plug-in's destruction
    // at the end of that block must bring the count back from 1 to 0.
    ComponentHandler handler;
    {
        PluginInstance plugin;
        ASSERT_TRUE(plugin.made());
        plugin.controller->setComponentHandler(&handler);
        EXPECT_EQ(handler.referencesHeld(), 1u);
        ASSERT_TRUE(plugin.start());
        ASSERT_EQ(plugin.process(std::vector<float>(512, 0.5f), 512), kResultOk);
    }
    EXPECT_EQ(handler.referencesHeld(), 0u);
}

TEST(Buses, OneAudioBusEachWayAndAnEventBusEachWay) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    for (MediaType type : {kAudio, kEvent}) {
        for (BusDirection direction : {kInput, kOutput}) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(direction));
            ASSERT_EQ(plugin.component->getBusCount(type, direction), 1);
            BusInfo bus{};
            ASSERT_EQ(plugin.component->getBusInfo(type, direction, 0, bus), kResultOk);
            EXPECT_EQ(bus.mediaType, type);
            EXPECT_EQ(bus.direction, direction);
            EXPECT_EQ(bus.busType, kMain);
            EXPECT_NE(bus.flags & BusInfo::kDefaultActive, 0u);
            // For an event bus the channel count is that of the MIDI channels, 16. For audio it is
            // the stereo default of 2.
            EXPECT_EQ(bus.channelCount, type == kEvent ? 16 : 2);
            EXPECT_FALSE(vst3_text::narrow(bus.name).empty());
            // One bus per kind and direction makes index 1 the first invalid one, both for asking
            // about a bus and for activating it.
            EXPECT_NE(plugin.component->getBusInfo(type, direction, 1, bus), kResultOk);
            EXPECT_NE(plugin.component->activateBus(type, direction, 1, true), kResultOk);
        }
    }
}

TEST(Buses, MonoOrStereoEachWayIsTakenAndNothingElse) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    struct Case {
        std::vector<SpeakerArrangement> inputs;
        std::vector<SpeakerArrangement> outputs;
        bool taken;
    };
    // The three accepted rows come first and end at mono in, stereo out. The six refused ones must
    // then leave exactly that pair. The row with stereo in and 5.1 out has an acceptable input, so
    // a plug-in that applied the input before checking the output would be caught reporting
    // stereo.
    const std::vector<Case> cases = {
        {{SpeakerArr::kMono}, {SpeakerArr::kMono}, true},
        {{SpeakerArr::kStereo}, {SpeakerArr::kStereo}, true},
        {{SpeakerArr::kMono}, {SpeakerArr::kStereo}, true},
        {{SpeakerArr::k51}, {SpeakerArr::k51}, false},
        {{SpeakerArr::kStereo}, {SpeakerArr::k51}, false},
        {{SpeakerArr::kEmpty}, {SpeakerArr::kMono}, false},
        {{SpeakerArr::kMono, SpeakerArr::kMono}, {SpeakerArr::kMono}, false},
        {{SpeakerArr::kMono}, {}, false},
        {{}, {SpeakerArr::kMono}, false},
    };
    // These follow what the plug-in should report. They begin at its stereo default and move only
    // when a row is accepted.
    SpeakerArrangement in = SpeakerArr::kStereo;
    SpeakerArrangement out = SpeakerArr::kStereo;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputs.size()) + " inputs, first " +
                     (c.inputs.empty() ? std::string("-") : std::to_string(c.inputs[0])));
        std::vector<SpeakerArrangement> inputs = c.inputs;
        std::vector<SpeakerArrangement> outputs = c.outputs;
        // For a row without buses on one side, data() may be null and the count is 0, so the
        // plug-in has to check the counts before it reads an arrangement.
        const tresult result = plugin.processor->setBusArrangements(
            inputs.data(), static_cast<int32>(inputs.size()), outputs.data(),
            static_cast<int32>(outputs.size()));
        EXPECT_EQ(result == kResultOk, c.taken);
        if (c.taken) {
            in = c.inputs[0];
            out = c.outputs[0];
        }
        SpeakerArrangement now = 0;
        ASSERT_EQ(plugin.processor->getBusArrangement(kInput, 0, now), kResultOk);
        EXPECT_EQ(now, in) << "a refused arrangement changes nothing";
        ASSERT_EQ(plugin.processor->getBusArrangement(kOutput, 0, now), kResultOk);
        EXPECT_EQ(now, out);
        BusInfo bus{};
        plugin.component->getBusInfo(kAudio, kInput, 0, bus);
        // The bus description must follow the arrangement too: after a mono input is accepted it
        // reports 1 channel instead of 2.
        EXPECT_EQ(bus.channelCount, SpeakerArr::getChannelCount(in));
    }
}

// Walks through the states in order: made, set up, active, processing. At each one the calls that
// belong to a later state must fail without spoiling the steps that follow.
TEST(Lifecycle, ProcessingWithoutSetupOrActivationIsRefused) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    const std::vector<float> block(64, 0.5f);
    EXPECT_NE(plugin.process(block, 64), kResultOk) << "before setupProcessing";
    EXPECT_NE(plugin.processor->setProcessing(true), kResultOk);
    // The sample size query works before any setup, because a host asks it to decide which setup
    // to offer.
    EXPECT_EQ(plugin.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_NE(plugin.processor->canProcessSampleSize(kSample64), kResultTrue);

    // Each setup has one thing wrong: 64-bit samples, or a rate of zero, below zero or NaN. NaN is
    // its own case because every ordered comparison with it is false, so a check such as rate <= 0
    // would let it through.
    for (ProcessSetup refused : {ProcessSetup{kRealtime, kSample64, 512, 44100},
                                 ProcessSetup{kRealtime, kSample32, 512, 0},
                                 ProcessSetup{kRealtime, kSample32, 512, -44100},
                                 ProcessSetup{kRealtime, kSample32, 512, std::nan("")}}) {
        EXPECT_NE(plugin.processor->setupProcessing(refused), kResultOk)
            << refused.symbolicSampleSize << " " << refused.sampleRate;
    }
    // A refused setup must not count as one, or the plug-in would run with a rate it has rejected.
    EXPECT_NE(plugin.process(block, 64), kResultOk) << "after refused setups";

    ProcessSetup setup{kRealtime, kSample32, 512, 48000};
    ASSERT_EQ(plugin.processor->setupProcessing(setup), kResultOk);
    EXPECT_NE(plugin.process(block, 64), kResultOk) << "set up but not active";
    ASSERT_EQ(plugin.component->setActive(true), kResultOk);
    // Mono to mono is accepted while inactive, so only the active state can be the reason for this
    // refusal.
    SpeakerArrangement mono = SpeakerArr::kMono;
    EXPECT_NE(plugin.processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk)
        << "arrangements change only while inactive";
    EXPECT_NE(plugin.processor->setupProcessing(setup), kResultOk)
        << "the setup changes only while inactive";
    // The same call failed at the top of the test, before setup and activation. Shutting down then
    // goes in reverse: processing stops before the component is deactivated.
    EXPECT_EQ(plugin.processor->setProcessing(true), kResultOk);
    EXPECT_EQ(plugin.process(block, 64), kResultOk);
    EXPECT_EQ(plugin.processor->setProcessing(false), kResultOk);
    EXPECT_EQ(plugin.component->setActive(false), kResultOk);
}

} // namespace
} // namespace vst3_test
