// The hex record decoder and record writer.
#include "engine/hex_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quarx {
namespace {

// Counts up from 00; the cast keeps the low byte, so past 256 entries the values would start over
// at 00. Ramp(255) ends at FE.
std::vector<std::uint8_t> Ramp(int n) {
  std::vector<std::uint8_t> bytes(n);
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// The lines go in order through one decoder, and the fields describe the result of the last one
// alone. Rows that expect kError leave address and data at 0 and empty, as these are not compared.
struct DecodeCase {
  std::vector<std::string> lines;
  HexLine::Kind kind;  // of the last line
  Status status;
  // Where the data goes for a data record, the program counter for a start record, and 0 for
  // ignored and end records.
  std::uint16_t address;
  std::vector<std::uint8_t> data;
};

TEST(HexDecoder, DecodesEachRecordKind) {
  using K = HexLine::Kind;
  // 255 is the largest count the two-digit field can hold. The writer ends its record with a
  // newline, which the row below cuts off because Decode is given lines without their ends.
  const std::string ramp255 = IntelDataRecord(0x1000, Ramp(255).data(), 255);
  // An S-record's count covers address, data and checksum: in S1060100A1b2C3E2 that is 2 + 3 + 1 =
  // 06. Its bytes from the count on sum to 21D, and the complement of the low byte 1D is the
  // checksum E2.
  const DecodeCase cases[] = {
      {{"S00600004844521B"}, K::kIgnore, 0, 0, {}},
      {{"S1060100A1b2C3E2"}, K::kData, 0, 0x0100, {0xA1, 0xB2, 0xC3}},
      {{"S1030200FA"}, K::kData, 0, 0x0200, {}},
      {{"S9030100FB"}, K::kStartFinal, 0, 0x0100, {}},
      {{"S5030003F9"}, K::kIgnore, 0, 0, {}},  // the record count
      // Longer addresses whose value fits 16 bits, and their starts.
      {{"S207000100010203F1"}, K::kData, 0, 0x0100, {0x01, 0x02, 0x03}},
      {{"S3070000FFFE0102F8"}, K::kData, 0, 0xFFFE, {0x01, 0x02}},
      {{"S70500000120D9"}, K::kStartFinal, 0, 0x0120, {}},
      {{"S804000120DA"}, K::kStartFinal, 0, 0x0120, {}},
      {{":03100000616263C7"}, K::kData, 0, 0x1000, {0x61, 0x62, 0x63}},
      {{":03100000616263C7  \t"}, K::kData, 0, 0x1000, {0x61, 0x62, 0x63}},
      {{ramp255.substr(0, ramp255.size() - 1)}, K::kData, 0, 0x1000, Ramp(255)},
      {{":01FFFF00AA57"}, K::kData, 0, 0xFFFF, {0xAA}},
      {{":00000001FF"}, K::kEnd, 0, 0, {}},
      // Start records: CS:IP from the data where the address field is 0.
      {{":0400000300000120D8"}, K::kStart, 0, 0x0120, {}},
      {{":0400000310000005E4"}, K::kStart, 0, 0x0005, {}},  // CS 1000: linear 10005
      {{":00123403B7"}, K::kStart, 0, 0x1234, {}},
      {{":0400000500000120D6"}, K::kStart, 0, 0x0120, {}},  // a linear start
      // Bases of 0 change nothing.
      {{":020000040000FA"}, K::kIgnore, 0, 0, {}},
      {{":020000020000FC"}, K::kIgnore, 0, 0, {}},
      // The first line decides the format.
      {{""}, K::kError, err::kUnknownFileFormat, 0, {}},
      {{"hello"}, K::kError, err::kUnknownFileFormat, 0, {}},
      {{"S1x60100A1"}, K::kError, err::kUnknownFileFormat, 0, {}},
      {{":0G100000"}, K::kError, err::kUnknownFileFormat, 0, {}},
      // After the first line, any line of the other form or a blank line.
      {{"S00600004844521B", ":00000001FF"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":00000001FF", "S9030100FB"}, K::kError, err::kBadDataInFile, 0, {}},
      {{":03100000616263C7", ""}, K::kError, err::kBadDataInFile, 0, {}},
      {{"S1030200FA", ""}, K::kError, err::kBadDataInFile, 0, {}},
  };
  for (const DecodeCase& c : cases) {
    // The decoder remembers the format its first line set, so a shared one would let one row
    // decide how the next is judged.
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

// A record is believed only when its digits, count, checksum and place
// agree; each refusal says what is wrong.
TEST(HexDecoder, RefusesRecordsThatDisagreeWithThemselves) {
  // Most faulty records carry a checksum that fits their bytes, so that the fault named is the
  // only one: :04100000616263C6 sums to 200 with its checksum, yet promises four data bytes and
  // has three. FFFF is the last address a record may fill, so two bytes at FFFF are refused where
  // one is accepted.
  const struct {
    const char* line;
    const char* problem;
  } cases[] = {
      {":03100000616263C8", "checksum wrong"},
      {":0310000061626300", "checksum wrong"},
      {":03100000616263", "count 03, but 2 data bytes follow"},  // no checksum
      {":00000001", "record too short"},
      {":031000006162630C7", "odd number of digits"},
      {":0310000061626C7", "odd number of digits"},
      {":04100000616263C6", "count 04, but 3 data bytes follow"},
      {":021000006162631B", "count 02, but 3 data bytes follow"},
      {":02FFFF00AABB9B", "record runs past FFFF"},
      {":020000040001F9", "base address beyond 64 KB"},
      {":020000021000EC", "base address beyond 64 KB"},
      {":0400000500010000F6", "start address above FFFF"},
      {":00000006FA", "unsupported record type 06"},
      {":0310000061626ZC7", "not a hex digit"},
      {"S1060100A1B2C3D0", "checksum wrong"},
      {"S1060100A1B2E2", "count 06, but 5 bytes follow it"},
      {"S1060100A1B2C3E", "odd number of digits"},
      {"S10201FC", "count 02 too small for an S1 record"},
      {"S106FFFE010203F6", "record runs past FFFF"},
      {"S20501000001F8", "record runs past FFFF"},
      {"S3080000FFFE010203F4", "record runs past FFFF"},
      {"S804010000FA", "start address above FFFF"},
      {"S4030000FC", "unsupported record type S4"},
  };
  for (const auto& c : cases) {
    // Each record is its decoder's first line, yet the status is kBadDataInFile: the line is
    // recognised as a record and then refused. A bad digit in the count field, as in :0G100000
    // above, gives kUnknownFileFormat instead.
    HexDecoder decoder;
    HexLine line = decoder.Decode(c.line);
    EXPECT_EQ(line.kind, HexLine::Kind::kError) << c.line;
    EXPECT_EQ(line.status, err::kBadDataInFile) << c.line;
    EXPECT_EQ(line.problem, c.problem) << c.line;
  }
}

// The checksum brings the sum of all bytes to 0 modulo 256: 03 + 10 + 00 + 00 + 61 + 62 + 63 is
// 139, so C7 follows. The FFFF case sums to 2FE, which shows the carries being dropped to give 02.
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
