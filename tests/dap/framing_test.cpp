/*
 * Feeds hand-written byte streams to a FrameReader and compares the frames that come out, then
 * checks the opposite direction with FrameMessage. ReadAll drives the reading tests: it wraps the
 * bytes in a StringSource that hands them over in chunks and collects frames up to the one the
 * reader cannot go on from. A bad message therefore shows up as one frame with a problem text,
 * followed by the frames after it. The expected texts are compared whole, so rewording one in the
 * reader breaks these tests.
 */
#include "dap/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarx::dap {
namespace {

using Kind = Frame::Kind;

// The frame that ended the reading is kept as the last element, so callers count it too. The
// default limit of 1000 bytes is what makes the 9999-byte and 5000-byte messages below oversized.
std::vector<Frame> ReadAll(const std::string& bytes, std::size_t chunk, std::size_t limit = 1000) {
  StringSource source(bytes, chunk);
  FrameReader reader(source, limit);
  std::vector<Frame> frames;
  for (;;) {
    frames.push_back(reader.Next());
    // The cap ends the loop after 21 frames if a reader keeps returning recoverable ones without
    // making progress.
    if (!frames.back().Recoverable() || frames.size() > 20) return frames;
  }
}

// Every split of the input a pipe can make gives the same messages.
class DapFramingChunks : public testing::TestWithParam<std::size_t> {};

TEST_P(DapFramingChunks, MessagesSurviveAnySplitAndBadFramesAreSkipped) {
  // Nine frames are expected from this. The blank line between messages yields none, and the 9999
  // bytes of 'z' must be skipped exactly, or the next header would be read from the wrong place.
  const std::string bytes = FrameMessage("{\"a\":1}") +
                            "Content-Length: 2\n\n[]"          // bare line feeds
                            "\r\n" +                            // a blank line between messages
                            "content-length:  3 \r\nContent-Type: x\r\n\r\n{ }" +
                            "garbage\r\n\r\n" +                 // a header that is no header
                            "Content-Length: 9999\r\n\r\n" + std::string(9999, 'z') +
                            "Content-Length: x1\r\n\r\n" + "X-Other: 1\r\n\r\n" +
                            FrameMessage("\"last\"");
  const std::vector<Frame> frames = ReadAll(bytes, GetParam());
  const std::vector<std::pair<Kind, std::string>> want = {
      {Kind::kMessage, "{\"a\":1}"}, {Kind::kMessage, "[]"},          {Kind::kMessage, "{ }"},
      {Kind::kBadHeader, ""},         {Kind::kOversized, ""},         {Kind::kMissingLength, ""},
      {Kind::kMissingLength, ""},     {Kind::kMessage, "\"last\""},    {Kind::kEndOfInput, ""},
  };
  ASSERT_EQ(frames.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(frames[i].kind, want[i].first) << "frame " << i;
    EXPECT_EQ(frames[i].body, want[i].second) << "frame " << i;
    // Only a message and a plain end of input come without a problem text.
    EXPECT_EQ(frames[i].problem.empty(), want[i].first == Kind::kMessage ||
                                             want[i].first == Kind::kEndOfInput)
        << "frame " << i << ": " << frames[i].problem;
  }
  EXPECT_EQ(frames[3].problem, "bad header line \"garbage\" (expected \"Name: value\")");
  EXPECT_EQ(frames[4].problem, "a message of 9999 bytes is over the limit of 1000");
  EXPECT_EQ(frames[5].problem, "Content-Length \"x1\" is not a number");
}

// With chunks of 1 byte, each CR LF pair is split; even 4096 divides this input, which is over
// 9999 bytes long.
INSTANTIATE_TEST_SUITE_P(Chunks, DapFramingChunks, testing::Values(1, 2, 7, 4096));

TEST(DapFraming, TruncatedInputEndsWithWhatWasMissing) {
  const struct {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {"Content-Length: 10\r\n\r\n{\"a\"", "the input ended 4 bytes into a message of 10"},
      {"Content-Length: 10\r\n", "the input ended inside a message header"},
      {"Content-Le", "the input ended inside a message header"},
      {"Content-Length: 5000\r\n\r\nzz", "the input ended inside an oversized message"},
      {"bad\r\nmore", "bad header line \"bad\" (expected \"Name: value\"), then the input ended"},
  };
  for (const auto& c : cases) {
    // A truncated frame is not recoverable, so ReadAll stops at once with a single frame. In the
    // last case the bad header is not lost: its text is extended with the early end.
    const std::vector<Frame> frames = ReadAll(c.bytes, 3);
    ASSERT_EQ(frames.size(), 1u) << c.bytes;
    EXPECT_EQ(frames[0].kind, Kind::kTruncated) << c.bytes;
    EXPECT_EQ(frames[0].problem, c.problem) << c.bytes;
  }
}

TEST(DapFraming, OverlongHeaderLinesAndHugeLengthsAreRefusedWithoutStoringThem) {
  // The second length does not fit in 64 bits. Unlike the 9999-byte message above, no body is
  // skipped for it, so the "{}" message right behind it is still found.
  const std::string bytes = "X: " + std::string(100000, 'a') + "\r\n\r\n" +
                            "Content-Length: 99999999999999999999999\r\n\r\n" +
                            FrameMessage("{}");
  const std::vector<Frame> frames = ReadAll(bytes, 4096);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].kind, Kind::kBadHeader);
  EXPECT_EQ(frames[0].problem, "a header line is longer than 1024 bytes");
  EXPECT_EQ(frames[1].kind, Kind::kOversized);
  EXPECT_EQ(frames[2].body, "{}");
  EXPECT_EQ(frames[3].kind, Kind::kEndOfInput);
}

TEST(DapFraming, WriterFramesTheBodyByItsByteCount) {
  // The two bytes C3 A9 are one character, so the body has 9 characters but a length of 10.
  EXPECT_EQ(FrameMessage("{\"t\":\"\xC3\xA9\"}"), "Content-Length: 10\r\n\r\n{\"t\":\"\xC3\xA9\"}");
}

}  // namespace
}  // namespace quarx::dap
