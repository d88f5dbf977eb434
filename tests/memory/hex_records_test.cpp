// The hex line reader, record decoder and record writer.
#include "memory/hex_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quarx {
namespace {

std::vector<std::string> ReadAll(const std::string& text) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  HexLineReader reader(file);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  std::fclose(file);
  return lines;
}

TEST(HexLineReader, RemovesOnlyRealLineEnds) {
  const std::string l78(78, 'A'), l79(79, 'B'), l80(80, 'C');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {":00000001FF", {":00000001FF"}},  // last line without a line end keeps its checksum
      {"ab\ncd", {"ab", "cd"}},
      {"ab\r\ncd\r\n", {"ab", "cd"}},
      {"\n\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},  // a lone CR is not a line end
      {l78 + "\r\n" + "x\n", {l78, "x"}},  // the CR LF does not count against the length
      {l79 + "\r\n", {l79}},
      {l80 + "\n", {l80.substr(0, 79), "C"}},  // longer lines are split
      {l79 + "\rz", {l79, "\rz"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text), c.lines) << c.text;
}

struct DecodeCase {
  std::vector<std::string> lines;
  HexLine::Kind kind;  // of the last line
  Status status;
  std::uint16_t address;
  std::vector<std::uint8_t> data;
};

TEST(HexDecoder, DecodesEachRecordKind) {
  using K = HexLine::Kind;
  const DecodeCase cases[] = {
      {{"S00600004844521B"}, K::kIgnore, 0, 0, {}},
      {{"S1060100A1b2C3D0"}, K::kData, 0, 0x0100, {0xA1, 0xB2, 0xC3}},
      {{"S1030200FA"}, K::kData, 0, 0x0200, {}},
      {{"S9030100FB"}, K::kStartFinal, 0, 0x0100, {}},
      {{":03100000616263C7"}, K::kData, 0, 0x1000, {0x61, 0x62, 0x63}},
      {{":03100000616263"}, K::kData, 0, 0x1000, {0x61, 0x62, 0x63}},  // checksum not read
      {{":0310000061626300"}, K::kData, 0, 0x1000, {0x61, 0x62, 0x63}},  // nor verified
      {{":00000001FF"}, K::kEnd, 0, 0, {}},
      // Start records: CS:IP from the data where the address field is 0.
      {{":0400000300000120D8"}, K::kStart, 0, 0x0120, {}},
      {{":0400000310000005E5"}, K::kStart, 0, 0x0005, {}},  // CS 1000: linear 10005
      {{":04123403000000000"}, K::kStart, 0, 0x1234, {}},
      {{":0012340300"}, K::kStart, 0, 0x1234, {}},
      // The first line decides the format.
      {{""}, K::kError, err::kUnknownFileFormat, 0, {}},
      {{"hello"}, K::kError, err::kUnknownFileFormat, 0, {}},
      {{"S1x60100A1"}, K::kError, err::kUnknownFileFormat, 0, {}},
      {{":0G100000"}, K::kError, err::kUnknownFileFormat, 0, {}},
      // Unsupported types and malformed data.
      {{"S2080001000102030F"}, K::kError, err::kBadDataInFile, 0, {}},
      {{"S5030003F9"}, K::kError, err::kBadDataInFile, 0, {}},
      {{"S1020100"}, K::kError, err::kBadDataInFile, 0, {}},  // count too small for a record
      {{"S1060100A1B2"}, K::kError, err::kBadDataInFile, 0, {}},
      {{"S1060100A1BZC3D0"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":020000021000EC"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":020000040000FA"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":0400000500000000F7"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":03100000616"}, K::kError, err::kBadDataInFile, 0, {}},
      // After the first line, any line of the other form or a blank line.
      {{"S00600004844521B", ":00000001FF"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":00000001FF", "S9030100FB"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":03100000616263C7", ""}, K::kError, err::kBadDataInFile, 0, {}},
      {{"S1030200FA", ""}, K::kError, err::kBadDataInFile, 0, {}},
  };
  for (const DecodeCase& c : cases) {
    HexDecoder decoder;
    HexLine line;
    for (const std::string& text : c.lines) line = decoder.Decode(text);
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.status, c.status);
    if (c.kind == K::kError) continue;
    EXPECT_EQ(line.address, c.address);
    EXPECT_EQ(std::vector<std::uint8_t>(line.data, line.data + line.count), c.data);
  }
}

TEST(IntelDataRecord, WritesCountAddressDataAndChecksum) {
  const std::uint8_t abc[] = {0x61, 0x62, 0x63};
  EXPECT_EQ(IntelDataRecord(0x1000, abc, 3), ":03100000616263C7\n");
  const std::uint8_t zeros[32] = {};
  EXPECT_EQ(IntelDataRecord(0x1000, zeros, 32), ":20100000" + std::string(64, '0') + "D0\n");
  const std::uint8_t ff[1] = {0xFF};
  EXPECT_EQ(IntelDataRecord(0xFFFF, ff, 1), ":01FFFF00FF02\n");
}

}  // namespace
}  // namespace quarx
