// Motorola S-record and Intel HEX text records: the line reader and the
// decoder that Load uses, and the record writer of Save.  Pure functions
// over text; the commands apply the load offset and talk to the target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/status.h"

namespace quarx {

// Longest text Load takes from one line; a longer line is split and its
// remainder read as a line of its own (which then fails to decode).
constexpr int kHexLineLength = 79;

// Reads a file as lines of at most kHexLineLength characters.  A line end
// (LF or CR LF) is removed only where there is one, so the last line of a
// file without a line end keeps all its characters; the line end never
// counts against the length.
class HexLineReader {
 public:
  explicit HexLineReader(std::FILE* file) : file_(file) {}
  // False at end of file.
  bool Next(std::string& line);

 private:
  int Get();
  void Unget(int c) { pending_[pendingCount_++] = c; }

  std::FILE* file_;
  int pending_[2] = {};
  int pendingCount_ = 0;
};

enum class HexFormat { kUndecided, kMotorola, kIntel };

// What one line asks the loader to do.
struct HexLine {
  enum class Kind {
    kIgnore,      // S0 header
    kData,        // write count bytes at address
    kStart,       // Intel 03: program counter := address, go on reading
    kStartFinal,  // S9: program counter := address, stop reading
    kEnd,         // Intel 01: stop reading
    kError,       // stop with status
  };
  Kind kind = Kind::kIgnore;
  std::uint16_t address = 0;  // record address, before the load offset
  int count = 0;
  std::uint8_t data[255] = {};
  Status status = err::kOk;
};

// Decodes the lines of one file in order.  The first line fixes the format
// for the rest of the file.  Checksums are not verified.
class HexDecoder {
 public:
  HexLine Decode(std::string_view line);
  HexFormat format() const { return format_; }

 private:
  HexLine DecodeMotorola(std::string_view line, char type, int count, std::uint16_t address);
  HexLine DecodeIntel(std::string_view line, int type, int count, std::uint16_t address);

  HexFormat format_ = HexFormat::kUndecided;
};

// Largest number of data bytes Save puts into one record.
constexpr int kSaveRecordBytes = 32;

// One Intel HEX data record (type 00) with its line end:
// ":" count address "00" data checksum "\n", upper-case hex.
std::string IntelDataRecord(std::uint16_t address, const std::uint8_t* data, int count);

// Two's complement of the low byte of the sum of the given bytes.
std::uint8_t RecordChecksum(const std::uint8_t* bytes, int count);

}  // namespace quarx
