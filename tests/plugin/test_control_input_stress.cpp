// All three kinds of thread at once, as a host and a MIDI driver run them: the audio thread
// processes blocks without pause, a host thread changes parameters and programs and reads every
// value text, and the input thread delivers a million messages. Under ThreadSanitizer this shows
// that no state is shared without synchronisation; in every build it shows that nothing delivered
// is lost or taken out of order.
#include "converter/parameter.h"
#include "plugin/test_control_input_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

namespace control_input_test {
namespace {

constexpr uint64_t kFullRunMessages = 1'000'000;
constexpr uint32_t kQueueCapacity = 4096;
// Half the queue per pacing step, so that paced delivery never overflows it.
constexpr uint32_t kPacingStep = kQueueCapacity / 2;
constexpr uint32_t kBurstMessages = 4 * kQueueCapacity;
constexpr int32_t kBlockFrames = 64;
constexpr int32_t kHostParameters = indexOf(Parameter::inputDevice);

// The full run is what counts; a smaller number is for local experiments only.
uint64_t messagesToDeliver() {
    const char* given = std::getenv("VORBEL_STRESS_MESSAGES");
    return given != nullptr ? std::strtoull(given, nullptr, 10) : kFullRunMessages;
}

// Controllers the input delivers: every parameter up to 29, and the output device, which a host
// thread has to carry out. Not 30 and 31, which would move or close the input the messages arrive
// on; not 33, which would open the output, whose fake keeps every message the audio thread sends;
// not 34, whose value belongs to the emitters.
std::vector<uint8_t> inputControllers() {
    std::vector<uint8_t> controllers;
    for (uint8_t number = 0; number < kHostParameters; ++number) {
        controllers.push_back(number);
    }
    controllers.push_back(indexOf(Parameter::outputDevice));
    return controllers;
}

bool isAllNotesOff(const MidiBytes& bytes) {
    return (bytes[0] & 0xF0) == 0xB0 && bytes[1] == 123 && bytes[2] == 0;
}

class StressRun {
public:
    StressRun() {
        effect.host().onMidi([this](const vorbel::ReceivedMidi& midi) {
            const auto role = static_cast<std::size_t>(currentRole);
            ++eventsFrom[role];
            if (isAllNotesOff(midi.bytes)) {
                ++allNotesOffFrom[role];
            }
        });
        // Every program keeps the input open, so that the host's program changes leave it be.
        for (int32_t program = APlugin::kProgramCount - 1; program >= 0; --program) {
            effect.dispatch(vst::effSetProgram, 0, program);
            effect.set(indexOf(Parameter::inputDevice), 0.0f);
            effect.openInput();
        }
    }

    void startAudio() {
        audio = std::thread([this] {
            currentRole = ThreadRole::audio;
            processUntilStopped();
        });
    }

    void stopAudio() {
        stopAudioRequested = true;
        audio.join();
    }

    // The host thread works on until the input thread has delivered them all.
    void deliverWhileTheHostWorks(uint64_t count) {
        std::atomic<bool> inputDone = false;
        std::thread host([&] {
            currentRole = ThreadRole::host;
            std::mt19937 random(2);
            for (uint64_t round = 0; !inputDone || round < 1000; ++round) {
                workAsHost(random);
            }
        });
        runAs(ThreadRole::input, [&] {
            std::mt19937 random(3);
            for (uint64_t i = 0; i < count; ++i) {
                deliverPaced(randomMessage(random), i);
            }
        });
        inputDone = true;
        host.join();
    }

    // Unpaced, so that the queue overflows whenever the audio thread falls behind. Each polyphony
    // message that takes effect sends all-notes-off on the sixteen channels: with the emitter
    // sending controller 0, that counts the messages that took effect.
    void burstAndCount(uint32_t count) {
        // Earlier input must not change the mode after this, and no message sent before may be
        // counted.
        awaitDrainedQueue();
        effect.set(indexOf(Parameter::statusMode), 0.0f);
        effect.set(indexOf(Parameter::controllerNumber), 0.0f);
        awaitDrainedQueue();
        const uint64_t droppedBefore = effect.plugin().droppedInputMessages();
        const uint64_t allNotesOffBefore = allNotesOffFrom[audioRole];
        runAs(ThreadRole::input, [&] {
            for (uint32_t i = 0; i < count; ++i) {
                ASSERT_TRUE(effect.deliver(
                    {0xB0, indexOf(Parameter::notePolyphony), static_cast<uint8_t>(i)}));
            }
        });
        awaitDrainedQueue();
        burstDropped = effect.plugin().droppedInputMessages() - droppedBefore;
        burstAllNotesOff = allNotesOffFrom[audioRole] - allNotesOffBefore;
    }

    // One last value for every controller, in an order that lets each of them stand: the range
    // minimum comes first, as a minimum of 1 limits the stored range maximum, and it stays below 1.
    // The output device goes to the last one, away from the first, chosen here by the host.
    std::vector<MidiBytes> finalRound() {
        effect.set(indexOf(Parameter::outputDevice), 0.5f);
        std::vector<uint8_t> order = inputControllers();
        std::stable_partition(order.begin(), order.end(), [](uint8_t number) {
            return number == indexOf(Parameter::rangeMin);
        });
        std::mt19937 random(4);
        std::vector<MidiBytes> round;
        for (uint8_t number : order) {
            const int highest = number == indexOf(Parameter::rangeMin) ? 126 : 255;
            const auto value = number == indexOf(Parameter::outputDevice)
                                   ? uint8_t{127}
                                   : static_cast<uint8_t>(random() % (highest + 1));
            round.push_back({static_cast<uint8_t>(0xB0 + number % 16), number, value});
        }
        runAs(ThreadRole::input, [&] {
            for (std::size_t i = 0; i < round.size(); ++i) {
                deliverPaced(round[i], i);
            }
        });
        awaitDrainedQueue();
        return round;
    }

    // Events that reached the host, by the kind of thread that sent them.
    static constexpr std::size_t audioRole = static_cast<std::size_t>(ThreadRole::audio);
    static constexpr std::size_t inputRole = static_cast<std::size_t>(ThreadRole::input);
    std::array<std::atomic<uint64_t>, 4> eventsFrom{};
    std::array<std::atomic<uint64_t>, 4> allNotesOffFrom{};
    uint64_t notDelivered = 0;
    uint64_t burstDropped = 0;
    uint64_t burstAllNotesOff = 0;
    EffectOnFakePorts effect;

private:
    void processUntilStopped() {
        std::mt19937 random(1);
        std::vector<float> block(kBlockFrames);
        for (uint64_t number = 0; !stopAudioRequested; ++number) {
            if (number % 4 == 0) {
                effect.sendEvents(randomHostEvents(random));
            }
            const double loudness = 0.5 + 0.5 * std::sin(static_cast<double>(number) * 0.01);
            for (int32_t i = 0; i < kBlockFrames; ++i) {
                const double t = static_cast<double>(number * kBlockFrames + i) / 44100.0;
                block[i] = static_cast<float>(loudness * std::sin(2 * std::numbers::pi * 220 * t));
            }
            effect.processBlock(block);
            ++blocks;
        }
    }

    // Hosts deliver events on the audio thread: notes for the mask and the oscillator, resets, and
    // messages that do nothing; no controller that sets a parameter, as the input owns them.
    static std::vector<MidiBytes> randomHostEvents(std::mt19937& random) {
        const auto byte = [&](int below) { return static_cast<uint8_t>(random() % below); };
        return {
            {static_cast<uint8_t>(0x90 + byte(16)), byte(128), byte(128)},
            {static_cast<uint8_t>(0x80 + byte(16)), byte(128), byte(128)},
            {static_cast<uint8_t>(0xB0 + byte(16)), 123, 0},
            {static_cast<uint8_t>(0xB0 + byte(16)), static_cast<uint8_t>(35 + byte(88)), 1},
            {static_cast<uint8_t>(0xE0 + byte(16)), byte(128), byte(128)},
        };
    }

    void workAsHost(std::mt19937& random) {
        std::uniform_real_distribution<float> draw(-0.25f, 1.25f);
        effect.set(static_cast<int32_t>(random() % kHostParameters), draw(random));
        if (random() % 8 == 0) {
            effect.dispatch(vst::effSetProgram, 0, static_cast<intptr_t>(random() % 16));
        }
        char text[64];
        for (int32_t index = 0; index < kParameterCount; ++index) {
            effect.dispatch(vst::effGetParamDisplay, index, 0, text);
            effect.get(index);
        }
        effect.dispatch(vst::effGetProgramName, 0, 0, text);
        // The recording host and the fake keep everything; nobody reads it here.
        effect.host().clearRecords();
        effect.platform().clearCalls();
    }

    // Mostly controllers, then notes on every channel, resets and messages that do nothing.
    MidiBytes randomMessage(std::mt19937& random) const {
        const auto byte = [&](int below) { return static_cast<uint8_t>(random() % below); };
        const auto channel = byte(16);
        const int kind = static_cast<int>(random() % 100);
        if (kind < 80) {
            return {static_cast<uint8_t>(0xB0 + channel),
                    controllers[random() % controllers.size()], byte(256)};
        }
        if (kind < 90) {
            return {static_cast<uint8_t>((kind % 2 == 0 ? 0x80 : 0x90) + channel), byte(128),
                    byte(128)};
        }
        if (kind < 94) {
            return {static_cast<uint8_t>(0xB0 + channel), 123, byte(128)};
        }
        const std::array<uint8_t, 5> ignored = {0xA0, 0xC0, 0xD0, 0xE0, 0xB0};
        const uint8_t status = ignored[kind % ignored.size()];
        return {static_cast<uint8_t>(status + channel),
                status == 0xB0 ? static_cast<uint8_t>(35 + byte(88)) : byte(128), byte(128)};
    }

    // After each pacing step, the input waits until a block has begun after the step's last
    // message: that block has taken all of them out of the queue.
    void deliverPaced(const MidiBytes& message, uint64_t index) {
        if (index % kPacingStep == 0) {
            awaitDrainedQueue();
        }
        if (!effect.deliver(message)) {
            ++notDelivered;
        }
    }

    // Returns once a whole block has run after this call: its drain took everything queued
    // before.
    void awaitDrainedQueue() const {
        const uint64_t target = blocks + 2;
        while (blocks < target) {
            std::this_thread::yield();
        }
    }

    const std::vector<uint8_t> controllers = inputControllers();
    std::atomic<uint64_t> blocks = 0;
    std::atomic<bool> stopAudioRequested = false;
    std::thread audio;
};

TEST(ControlInputStress, EveryControllersLastValueHoldsAfterAMillionMessages) {
    StressRun run;
    const uint64_t total = messagesToDeliver();
    const uint64_t reserved = kBurstMessages + inputControllers().size();
    run.startAudio();
    run.deliverWhileTheHostWorks(total > reserved ? total - reserved : 0);
    run.burstAndCount(kBurstMessages);
    const std::vector<MidiBytes> lastRound = run.finalRound();
    run.stopAudio();

    // Whatever the queue still holds takes effect here; the request carries out the device change.
    run.effect.processSilence(kBlockFrames);
    run.effect.dispatch(vst::effGetProgram);

    EXPECT_EQ(run.notDelivered, 0u) << "the input stayed open throughout";
    EXPECT_EQ(run.burstAllNotesOff % 16, 0u);
    EXPECT_EQ(run.burstAllNotesOff / 16 + run.burstDropped, kBurstMessages)
        << "each message of the burst took effect or was counted as dropped";
    EXPECT_EQ(run.effect.plugin().droppedInputMessages(), run.burstDropped)
        << "paced delivery drops nothing";
    EXPECT_EQ(run.eventsFrom[StressRun::inputRole].load(), 0u)
        << "no event reaches the host from input";

    const APlugin& plugin = run.effect.plugin();
    const APluginProgram& current = plugin.program(run.effect.plugin().getProgram());
    for (const MidiBytes& message : lastRound) {
        const uint8_t index = message[1];
        const auto value = static_cast<float>(std::min<int>(message[2], 127) / 127.0);
        EXPECT_EQ(plugin.parameterValue(index), value) << "parameter " << int{index};
        EXPECT_EQ(current.values[index], value) << "parameter " << int{index};
    }
    EXPECT_EQ(run.effect.get(indexOf(Parameter::outputDevice)), 1.0f)
        << "the last output device is chosen";
}

} // namespace
} // namespace control_input_test
