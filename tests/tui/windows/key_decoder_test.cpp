/*
 * Feeds raw terminal bytes to KeyDecoder and checks the key and mouse events that come out. Feed
 * adds bytes, Next takes out one finished event at a time, and Pending tells that an unfinished
 * sequence is held back. Timeout then settles what is held, which is how a lone Esc byte becomes
 * the Esc key.
 */
#include "tui/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/keys.h"

namespace quarx {
namespace {

// Plays one read and, with timeout set, the wait after it. Mouse events are listed as -1, so an
// unexpected one makes the comparison fail. Without the timeout a partial sequence stays in the
// decoder for the next call.
std::vector<int> Decode(KeyDecoder& d, const std::string& bytes, bool timeout = true) {
  d.Feed(bytes);
  std::vector<int> keys;
  InputEvent e;
  while (d.Next(e)) keys.push_back(e.isMouse ? -1 : e.key);
  if (timeout && d.Pending()) {
    d.Timeout();
    while (d.Next(e)) keys.push_back(e.isMouse ? -1 : e.key);
  }
  return keys;
}

TEST(KeyDecoderTest, KeysFromTerminalBytes) {
  using namespace key;
  struct Case {
    const char* bytes;
    std::vector<int> keys;
  };
  // Literals such as "\x1b" "f" are split because a hex escape would otherwise take the f as one
  // more digit.
  const Case cases[] = {
      {"ab\r", {'a', 'b', kEnter}},
      {"\x7f\x08\t", {kBackspace, kBackspace, kTab}},
      {"\x1bOP\x1b[21~\x1b[15~", {kF1, kF10, kF1 + 4}},
      {"\x1b[20~\x1b[19;2~\x1b[32~", {kF1 + 8, kShiftF8, kShiftF8}},
      {"\x1b[A\x1bOB\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B", {kCtrlLeft, kCtrlRight, kCtrlUp, kCtrlDown}},
      {"\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {kCtrlHome, kCtrlEnd, kCtrlPgUp, kCtrlPgDn}},
      {"\x1b[1;3A\x1b[1;3D\x1b[1;3C\x1b[1;3B", {kAltUp, kAltLeft, kAltRight, kAltDown}},
      {"\x1b[2~\x1b[3~\x1b[1~\x1b[4~\x1b[5~\x1b[6~", {kIns, kDel, kHome, kEnd, kPgUp, kPgDn}},
      {"\x1b[H\x1b[F\x1b[Z", {kHome, kEnd, kShiftTab}},
      {"\x1b" "f\x1bM\x1b" "1\x1b" "4", {0x121, 0x132, kAlt1, kAlt4}},
      {"\x1b", {kEsc}},                  // alone, after the wait
      {"\x1b\x1b", {kEsc, kEsc}},
      {"\x1bO", {0x118}},                // Alt-O once nothing follows
      {"\x1b[99X" "a", {'a'}},           // unknown sequences are dropped whole
      {"\xc3\xa9\xc3\xbc\xe2\x94\x80", {0x82, 0x81, 0xC4}},  // typed UTF-8
      {"\xe2\x82\xac" "b", {'b'}},       // no euro sign in the code page
      {"\xa9" "c\xc3", {'c'}},           // stray and cut-off bytes
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(Decode(d, c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
  }
  KeyDecoder d;
  // The length is given because a plain C string would end at the NUL byte, which yields no key.
  EXPECT_EQ(Decode(d, std::string("\0x", 2)), std::vector<int>{'x'});
}

TEST(KeyDecoderTest, SequencesSplitAcrossReadsWaitForTheRest) {
  KeyDecoder d;
  EXPECT_EQ(Decode(d, "\x1b[1;", false), std::vector<int>{});
  EXPECT_TRUE(d.Pending());
  // 5D completes Ctrl-Left, while the first byte of a two-byte UTF-8 character waits for the next
  // read.
  EXPECT_EQ(Decode(d, "5D\xc3", false), std::vector<int>{key::kCtrlLeft});
  EXPECT_EQ(Decode(d, "\xa9", false), std::vector<int>{0x82});
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoderTest, TerminalDescriptionAddsSequences) {
  KeyDecoder d;
  d.AddSequence("\x1b[1;2P", key::kF10);
  d.AddSequence("x", key::kF1);  // plain characters stay characters
  EXPECT_EQ(Decode(d, "\x1b[1;2Px"), (std::vector<int>{key::kF10, 'x'}));
}

TEST(KeyDecoderTest, MouseReports) {
  struct Case {
    std::string bytes;
    int column, row;
    bool down;
  };
  // X10 reports carry button, column and row as bytes with 32 added, and cells count from 1: 0x2a
  // is 42, less 33 gives column 9. SGR reports use decimal numbers, also from 1, and a final m for
  // a release.
  const Case cases[] = {
      {"\x1b[M\x20\x2a\x25", 9, 4, true},   // X10 press of the left button
      {"\x1b[M\x23\x2a\x25", 9, 4, false},  // release
      {"\x1b[M\x40\x2b\x25", 10, 4, true},  // drag with the left button
      {"\x1b[M\x22\x21\x21", 0, 0, true},   // right button
      {"\x1b[M\x21\x21\x21", 0, 0, false},  // middle button does not count
      {"\x1b[<0;10;5M", 9, 4, true},        // SGR press
      {"\x1b[<0;10;5m", 9, 4, false},       // SGR release
      {"\x1b[<32;120;40M", 119, 39, true},  // SGR drag beyond the X10 range
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    d.Feed(c.bytes);
    InputEvent e;
    ASSERT_TRUE(d.Next(e)) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(e.isMouse);
    EXPECT_EQ(e.mouse.column, c.column);
    EXPECT_EQ(e.mouse.row, c.row);
    EXPECT_EQ(e.mouse.buttonDown, c.down);
    EXPECT_FALSE(d.Next(e));
  }
  KeyDecoder d;  // the wheel and malformed reports give nothing
  // The bad SGR report is dropped up to the x that breaks it; the x itself still counts as typed.
  EXPECT_EQ(Decode(d, "\x1b[M\x60\x21\x21\x1b[<64;1;1M\x1b[<1;x" "a"), (std::vector<int>{'x', 'a'}));
}

}  // namespace
}  // namespace quarx
