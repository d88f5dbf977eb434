// Motorola S-record and Intel HEX text records: the decoder that Load
// uses, and the record writers of Save.  Pure functions
// over text; the commands apply the load offset and talk to the target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/status.h"

namespace quarx {

// Longest line Load takes: an Intel HEX record of 255 data bytes, ":" and
// two digits for each of count, address (2), type, data and checksum.  An
// S-record line is at most 514 characters.  A longer line is bad data.
constexpr int kHexLineLength = 1 + 2 * (1 + 2 + 1 + 255 + 1);

enum class HexFormat { kUndecided, kMotorola, kIntel };

// What one line asks the loader to do.
struct HexLine {
  enum class Kind {
    kIgnore,      // S0 header, S5/S6 record count, Intel 02/04 base 0
    kData,        // write count bytes at address
    kStart,       // Intel 03/05: program counter := address, go on reading
    kStartFinal,  // S7/S8/S9: program counter := address, stop reading
    kEnd,         // Intel 01: stop reading
    kError,       // stop with status
  };
  Kind kind = Kind::kIgnore;
  std::uint16_t address = 0;  // record address, before the load offset
  int count = 0;
  std::uint8_t data[255] = {};
  Status status = err::kOk;
  std::string problem;  // with kBadDataInFile: what is wrong with the line
};

// Decodes the lines of one file in order.  The first line fixes the format
// for the rest of the file.  A record is taken only when its digits, its
// count and its checksum agree and its data lies within 64 KB; addresses
// of more than 16 bits are taken where their value fits 16 bits.
class HexDecoder {
 public:
  HexLine Decode(std::string_view line);
  HexFormat format() const { return format_; }

 private:
  HexLine DecodeMotorola(std::string_view line);
  HexLine DecodeIntel(std::string_view line);

  HexFormat format_ = HexFormat::kUndecided;
};

// Largest number of data bytes Save puts into one record.
constexpr int kSaveRecordBytes = 32;

// One Intel HEX data record (type 00) with its line end:
// ":" count address "00" data checksum "\n", upper-case hex.
std::string IntelDataRecord(std::uint16_t address, const std::uint8_t* data, int count);

// The Intel HEX end-of-file record with its line end.
constexpr const char* kIntelEndRecord = ":00000001FF\n";

// Two's complement of the low byte of the sum of the given bytes.
std::uint8_t RecordChecksum(const std::uint8_t* bytes, int count);

}  // namespace quarx
