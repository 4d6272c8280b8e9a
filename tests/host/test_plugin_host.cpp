// The tools' host: what the plug-in sends reaches the host's thread complete and in order, from
// any number of sending threads, and the callbacks never touch the heap.
#include "converter/parameter.h"
#include "host/host_helpers.h"
#include "loader/received_midi_queue.h"
#include "plugin/counting_allocation.h"
#include "support/noise.h"

#include <algorithm>
#include <thread>

namespace vorbel::test {
namespace {

// Spreads the number over the whole message, lowest byte first: 0x01000002 becomes the bytes 2, 0,
// 0 with deltaFrames 1. A message mixed from two pushes would therefore usually decode to an
// unexpected number.
ReceivedMidi numbered(uint32_t number) {
    return {{static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
             static_cast<uint8_t>(number >> 16)},
            static_cast<int32_t>(number >> 24)};
}

// Inverse of numbered(). The bytes promote to int, which holds shifts up to 16, but deltaFrames is
// made unsigned first so that shifting by 24 cannot run into the sign bit.
uint32_t numberOf(const ReceivedMidi& midi) {
    return midi.bytes[0] | midi.bytes[1] << 8 | midi.bytes[2] << 16 |
           static_cast<uint32_t>(midi.deltaFrames) << 24;
}

std::vector<uint32_t> drained(ReceivedMidiQueue& queue) {
    std::vector<uint32_t> numbers;
    queue.drain([&](const ReceivedMidi& midi) { numbers.push_back(numberOf(midi)); });
    return numbers;
}

TEST(ReceivedMidiQueue, KeepsTheOrderOverManyLapsAndCountsWhatFindsItFull) {
    ReceivedMidiQueue queue(5);
    ASSERT_EQ(queue.capacity(), 8u) << "rounded up to a power of two";
    // Runs on through all fills, so a slot that still holds an old message shows up as a wrong
    // number. The loops push 5 x (0 + 1 + ... + 8) = 180 messages through 8 slots.
    uint32_t next = 0;
    // Fills of every size, so that the positions go round the slots many times at every offset.
    for (uint32_t fill = 0; fill <= 8; ++fill) {
        // Fill 0 checks that draining an empty queue yields nothing, and fill 8 uses every slot.
        for (int lap = 0; lap < 5; ++lap) {
            std::vector<uint32_t> expected;
            for (uint32_t i = 0; i < fill; ++i) {
                EXPECT_TRUE(queue.push(numbered(next)));
                expected.push_back(next++);
            }
            EXPECT_EQ(drained(queue), expected) << "fill " << fill;
        }
    }
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(queue.push(numbered(i)));
    }
    EXPECT_FALSE(queue.push(numbered(8)));
    EXPECT_FALSE(queue.push(numbered(9)));
    EXPECT_EQ(queue.dropped(), 2u);
    EXPECT_EQ(drained(queue), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}))
        << "what was kept is whole and nothing was overwritten";
    // Draining makes room again, and the refused 8 and 9 must not turn up later.
    EXPECT_TRUE(queue.push(numbered(10)));
    EXPECT_EQ(drained(queue), std::vector<uint32_t>{10});
}

// Several threads send while the host's thread takes: every message arrives once, each
// sender's in the order it sent them.
TEST(ReceivedMidiQueue, SendersOnSeveralThreadsLoseNothing) {
    constexpr uint32_t kSenders = 4;
    constexpr uint32_t kEach = 20000;
    ReceivedMidiQueue queue(64);
    std::atomic<uint32_t> sending = kSenders;
    std::vector<std::thread> senders;
    for (uint32_t sender = 0; sender < kSenders; ++sender) {
        senders.emplace_back([&, sender] {
            // The index stays below 2^24, which leaves the top byte of the number free for the
            // sender.
            for (uint32_t i = 0; i < kEach; ++i) {
                // A full queue waits for the taker here only because the test wants everything.
                while (!queue.push(numbered(sender << 24 | i))) {
                    std::this_thread::yield();
                }
            }
            sending.fetch_sub(1);
        });
    }
    // Only the taking thread touches nextOf and taken, so neither needs a lock.
    std::vector<uint32_t> nextOf(kSenders, 0);
    uint32_t taken = 0;
    auto take = [&](const ReceivedMidi& midi) {
        const uint32_t number = numberOf(midi);
        const uint32_t sender = number >> 24;
        // Guards the index into nextOf; a fatal assertion in a lambda leaves only the lambda, not
        // the test.
        ASSERT_LT(sender, kSenders);
        EXPECT_EQ(number & 0xFFFFFF, nextOf[sender]) << "sender " << sender;
        // Continues from the number received, so a single gap is reported once and not again for
        // each later message.
        nextOf[sender] = (number & 0xFFFFFF) + 1;
        ++taken;
    };
    // Draining has to run while the senders do: they spin on a full queue of 64, so joining them
    // first would never return.
    while (sending.load() != 0) {
        queue.drain(take);
    }
    // A sender may push its last messages after the loop's final drain and before its count drops,
    // so one more drain collects them.
    queue.drain(take);
    for (std::thread& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(taken, kSenders * kEach);
    EXPECT_EQ(nextOf, std::vector<uint32_t>(kSenders, kEach));
}

// Changing the status mode itself sends all-notes-off messages, so callers discard what has
// arrived before they compare audio output.
void convertNotes(const PluginHost& host) {
    vst::AEffect* effect = host.effect();
    effect->setParameter(effect, indexOf(Parameter::statusMode), 1.0f); // note mode
    effect->setParameter(effect, indexOf(Parameter::resolution), 1.0f);
    host.dispatch(vst::effMainsChanged, 0, 1);
}

// The same noise goes through two plug-in instances, one per host, and the recording host's
// messages serve as the reference for the other's.
TEST(PluginHost, TakesWhatARecordingHostRecordsWithoutTouchingTheHeapInTheAudioCall) {
    constexpr int32_t kBlock = 512;
    constexpr int kBlocks = 32;
    // Note mode at full resolution on noise sends on many samples of every block.
    std::vector<float> input = uniformNoise(kBlock * kBlocks, 7);
    std::vector<float> output(kBlock);
    float* outputs[] = {output.data()};

    RecordingHost recorder;
    ASSERT_NE(recorder.open(builtLibrary().entry()), nullptr);
    convertNotes(recorder);
    recorder.clearRecords();
    for (int block = 0; block < kBlocks; ++block) {
        float* inputs[] = {input.data() + block * kBlock};
        recorder.effect()->process(recorder.effect(), inputs, outputs, kBlock);
    }
    const std::vector<MidiBytes> recorded = bytesOf(recorder.midi());
    // Requires more than 128 messages, so that the comparison below cannot pass on empty or nearly
    // empty lists.
    ASSERT_GT(recorded.size(), static_cast<size_t>(kBlocks * 4));

    PluginHost host;
    ASSERT_NE(host.open(builtLibrary().entry()), nullptr);
    convertNotes(host);
    host.takeMidi([](const ReceivedMidi&) {});
    std::vector<MidiBytes> taken;
    std::vector<int32_t> offsets;
    size_t heapOperations = 0;
    for (int block = 0; block < kBlocks; ++block) {
        float* inputs[] = {input.data() + block * kBlock};
        // The count brackets process() alone, because the vectors filled in takeMidi allocate as
        // they grow.
        const size_t before = heapOperationCount();
        host.effect()->process(host.effect(), inputs, outputs, kBlock);
        heapOperations += heapOperationCount() - before;
        // Taking after every block means the queue has to hold only one block's messages at a
        // time.
        host.takeMidi([&](const ReceivedMidi& midi) {
            taken.push_back(midi.bytes);
            offsets.push_back(midi.deltaFrames);
        });
    }
    EXPECT_EQ(heapOperations, 0u);
    EXPECT_EQ(taken, recorded);
    EXPECT_EQ(host.lostMidi(), 0u);
    // Offsets count from the start of their own block, so they lie between 0 and 511 in every
    // block.
    EXPECT_TRUE(std::all_of(offsets.begin(), offsets.end(),
                            [](int32_t offset) { return offset >= 0 && offset < kBlock; }));
}

} // namespace
} // namespace vorbel::test
