// The resynchronising frame reader, fed byte streams of the line.
#include "frame.h"

#include <gtest/gtest.h>

namespace {

using qxemu::FrameReader;
using Event = FrameReader::Event;
using Bytes = std::vector<std::uint8_t>;

struct Case {
  const char* what;
  Bytes stream;
  std::vector<Event> events;  // every event other than kNone, in order
  Bytes last_frame_data;      // data of the last complete frame
};

// The encoder supplies the length and checksum bytes, so only the deliberately broken streams are
// spelled out by hand: FF 00 01 is a good empty frame, which makes FF 00 02 wrong by one.
Bytes Framed(std::uint8_t code, Bytes data) { return qxemu::EncodeFrame(code, data); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(FrameReader, ResynchronisesOnEveryKindOfBadInput) {
  const Case cases[] = {
      {"plain frame", Framed(0xFE, {0, 0x10, 0, 4}), {Event::kFrame}, {0, 0x10, 0, 4}},
      {"empty frame", Framed(0xFF, {}), {Event::kFrame}, {}},
      {"noise before a frame", Concat({{'a', 0x0D, 0xEF}, Framed(0xFC, {})}),
       {Event::kNoise, Event::kNoise, Event::kNoise, Event::kFrame}, {}},
      {"checksum off by one", {0xFF, 0x00, 0x02}, {Event::kBadChecksum}, {}},
      {"bad frame, then a good one", Concat({{0xFC, 0x00, 0x00}, Framed(0xF8, {0x10, 0})}),
       {Event::kBadChecksum, Event::kFrame}, {0x10, 0}},
      // The length byte above the limit is itself noise here...
      {"length above the limit", Concat({{0xFD, 0x81}, Framed(0xFF, {})}), {Event::kTooLong, Event::kFrame}, {}},
      // ...and here it is the start of the next frame.
      {"length that is a frame start", {0xFD, 0xFF, 0x00, 0x01}, {Event::kTooLong, Event::kFrame}, {}},
      {"frame of the limit's length", Framed(0xFD, Bytes(128, 0xAA)), {Event::kFrame}, Bytes(128, 0xAA)},
  };
  for (const Case& c : cases) {
    // A new reader for each case keeps a leftover partial frame from leaking into the next. The
    // limit of 128 is inclusive: 128 data bytes pass, while a length of 81h, 129, gives kTooLong.
    FrameReader reader(128);
    std::vector<Event> events;
    for (std::uint8_t b : c.stream) {
      Event e = reader.Feed(b);
      if (e != Event::kNone) events.push_back(e);
    }
    EXPECT_EQ(events, c.events) << c.what;
    // The reader holds frame data worth comparing only if the stream ended with a good frame.
    if (!events.empty() && events.back() == Event::kFrame) {
      EXPECT_EQ(reader.frame().data, c.last_frame_data) << c.what;
    }
    // Good or bad, each stream must leave the reader waiting for a new frame start.
    EXPECT_FALSE(reader.InFrame()) << c.what;
  }
}

TEST(FrameReader, ResetDropsAPartialFrame) {
  FrameReader reader(128);
  // The length byte promises four data bytes but one arrives, so the reader is left inside the
  // frame.
  for (std::uint8_t b : Bytes{0xFE, 0x04, 0x00}) reader.Feed(b);
  EXPECT_TRUE(reader.InFrame());
  reader.Reset();
  Event last = Event::kNone;
  // Without the reset these three bytes would be swallowed as the missing data, and the last event
  // would be kNone.
  for (std::uint8_t b : Framed(0xFF, {})) last = reader.Feed(b);
  EXPECT_EQ(last, Event::kFrame);
  EXPECT_EQ(reader.frame().code, 0xFF);
}

}  // namespace
