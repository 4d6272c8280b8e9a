/*
 * Feeds short message sequences through a MessageThinner into a collecting sink and compares what
 * came out, in order, with what should have been kept. Each case gets its own sink and thinner,
 * because the thinner remembers earlier values and sounding keys. The dropped count must make up
 * the difference between sent and kept.
 */
#include "render/message_thinner.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorbel::render {
namespace {

using Bytes = std::array<uint8_t, 3>;

struct Collected final : MessageSink {
    void add(const TimedMessage& message) noexcept override { bytes.push_back(message.bytes); }
    std::vector<Bytes> bytes;
};

struct ThinCase {
    const char* what;
    std::vector<Bytes> sent;
    std::vector<Bytes> kept;
};

// At the start no value is known, so the first wheel, program or controller message passes, but no
// key is sounding, so an early note-off does not. In the all-notes-off case the note-on 0x91 lets
// one 0xB1 123 through; the next 0xB1 123 and the late note-off 0x81 are dropped, leaving 2 of 7.
const ThinCase kCases[] = {
    {"a controller value again",
     {{0xB0, 11, 5}, {0xB0, 11, 5}, {0xB0, 11, 6}, {0xB0, 11, 5}},
     {{0xB0, 11, 5}, {0xB0, 11, 6}, {0xB0, 11, 5}}},
    {"the same value on another controller or channel is news",
     {{0xB0, 11, 5}, {0xB0, 1, 5}, {0xB1, 11, 5}},
     {{0xB0, 11, 5}, {0xB0, 1, 5}, {0xB1, 11, 5}}},
    {"wheel, program and pressure again",
     {{0xE0, 0, 64},
      {0xE0, 0, 64},
      {0xE0, 1, 64},
      {0xC0, 3, 0},
      {0xC0, 3, 9},
      {0xD0, 7, 0},
      {0xD0, 7, 0}},
     {{0xE0, 0, 64}, {0xE0, 1, 64}, {0xC0, 3, 0}, {0xD0, 7, 0}}},
    {"note-offs of keys not sounding",
     {{0x90, 0, 0}, {0x80, 0, 0}, {0x90, 60, 100}, {0x80, 60, 0}, {0x80, 60, 0}},
     {{0x90, 60, 100}, {0x80, 60, 0}}},
    {"a key struck twice needs both of its note-offs",
     {{0x90, 60, 100}, {0x90, 60, 100}, {0x80, 60, 0}, {0x80, 60, 0}, {0x80, 60, 0}},
     {{0x90, 60, 100}, {0x90, 60, 100}, {0x80, 60, 0}, {0x80, 60, 0}}},
    {"all-notes-off only where a note-on came since the last",
     {{0xB0, 123, 0},
      {0xB1, 123, 0},
      {0x91, 36, 90},
      {0xB0, 123, 0},
      {0xB1, 123, 0},
      {0xB1, 123, 0},
      {0x81, 36, 0}},
     {{0x91, 36, 90}, {0xB1, 123, 0}}},
    {"channel mode commands act every time",
     {{0xB0, 121, 0}, {0xB0, 121, 0}, {0xB0, 120, 0}, {0xB0, 120, 0}},
     {{0xB0, 121, 0}, {0xB0, 121, 0}, {0xB0, 120, 0}, {0xB0, 120, 0}}},
};

TEST(MessageThinner, KeepsOnlyWhatChangesTheReceiver) {
    for (const ThinCase& c : kCases) {
        Collected collected;
        MessageThinner thinner(collected);
        for (const Bytes& bytes : c.sent) {
            // Every message has frame 0: what is dropped depends on content and order, not on
            // time.
            thinner.add({0, bytes});
        }
        EXPECT_EQ(collected.bytes, c.kept) << c.what;
        EXPECT_EQ(thinner.dropped(), c.sent.size() - c.kept.size()) << c.what;
    }
}

} // namespace
} // namespace vorbel::render
