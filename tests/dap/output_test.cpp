// The text that goes to the client's Debug Console, and memory as base64.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dap/base64.h"
#include "dap/output_sinks.h"

namespace quarx::dap {
namespace {

using Sent = std::vector<std::pair<std::string, std::string>>;

// Each entry in sent is one call of the sink's callback, so this also checks how the text is
// divided. A line goes out when the next one begins or on Flush; blank lines and the bytes FE and
// FF are dropped.
TEST(DapOutput, MessagesGoOutLineByLineAsTheDataWindowWouldShowThem) {
  Sent sent;
  MessageSink sink([&](const char* category, const std::string& text) { sent.emplace_back(category, text); });
  sink.Write("\nInserted breakpoint #1");
  sink.Write("\n\n\xFE" "Value is 0114 hex\xFF");  // colour marks and a blank line
  // A carriage return starts the line over, so of the two progress texts only the last, 0180, is
  // sent.
  sink.Write("\n\rLoading address 0100\rLoading address 0180");
  sink.Write("\nName");
  // "Name" is 4 characters long, so reaching column 10 adds 6 spaces. The spaces after "Value" are
  // trimmed.
  sink.GotoColumn(10);
  sink.Write("Value   ");
  sink.Flush();
  sink.Flush();  // nothing more
  EXPECT_EQ(sent, (Sent{{"console", "Inserted breakpoint #1\n"},
                        {"console", "Value is 0114 hex\n"},
                        {"console", "Loading address 0180\n"},
                        {"console", "Name      Value\n"}}));
}

TEST(DapOutput, TheProgramsBytesGoOutAtLineEndsAndWhenFlushed) {
  Sent sent;
  ConsoleStream console([&](const char* category, const std::string& text) { sent.emplace_back(category, text); });
  // The line feed sends what has gathered, with its carriage return kept. "Hel" has no line end
  // and waits for the Flush; a second Flush finds nothing to send.
  for (char c : std::string("Hello 1\r\nHel")) console.Byte(static_cast<std::uint8_t>(c));
  EXPECT_EQ(sent, (Sent{{"stdout", "Hello 1\r\n"}}));
  console.Flush();
  console.Flush();
  EXPECT_EQ(sent, (Sent{{"stdout", "Hello 1\r\n"}, {"stdout", "Hel"}}));
}

TEST(DapOutput, Base64BothWays) {
  // The last case gives its length explicitly because its first byte is a NUL, which would
  // otherwise end the string at once.
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {{"", ""}, {"H", "SA=="}, {"He", "SGU="}, {"Hel", "SGVs"}, {"Hello ", "SGVsbG8g"},
               {std::string("\x00\xFF\x10", 3), "AP8Q"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeBase64(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.text);
    const auto back = DecodeBase64(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(std::string(back->begin(), back->end()), c.bytes);
  }
  EXPECT_TRUE(DecodeBase64("SGVs").has_value());
  EXPECT_TRUE(DecodeBase64("SA").has_value());  // padding left out
  // A single character carries only 6 bits, too few for a byte. The others hold a character
  // outside the alphabet, a space, and too much padding.
  for (const char* bad : {"S", "SGV$", "SG Vs", "A==="})
    EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
}

}  // namespace
}  // namespace quarx::dap
