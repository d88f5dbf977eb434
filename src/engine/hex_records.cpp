#include "engine/hex_records.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace quarx {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads digits hex digits at position; -1 when the line is too short or a
// character is not a hex digit.
long ReadHex(std::string_view line, std::size_t position, int digits) {
  if (position + digits > line.size()) return -1;
  long value = 0;
  for (int i = 0; i < digits; ++i) {
    int digit = HexDigit(line[position + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

HexLine Failure(Status status) {
  HexLine result;
  result.kind = HexLine::Kind::kError;
  result.status = status;
  return result;
}

HexLine BadData(const char* format, ...) __attribute__((format(printf, 1, 2)));
HexLine BadData(const char* format, ...) {
  HexLine result = Failure(err::kBadDataInFile);
  char text[80];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  result.problem = text;
  return result;
}

// The bytes of a record, two hex digits each after its mark.  At most an
// Intel record of 255 data bytes: count, address (2), type, data, checksum.
struct RecordBytes {
  std::uint8_t byte[260] = {};
  int count = 0;
};

// Reads the digits after `skip` into bytes; an empty problem when they are
// all pairs of hex digits.
std::string ReadRecordBytes(std::string_view line, std::size_t skip, RecordBytes& bytes) {
  const std::size_t digits = line.size() - skip;
  if (digits % 2 != 0) return "odd number of digits";
  if (digits / 2 > sizeof bytes.byte) return "record too long";
  bytes.count = static_cast<int>(digits / 2);
  for (int i = 0; i < bytes.count; ++i) {
    long byte = ReadHex(line, skip + 2 * i, 2);
    if (byte < 0) return "not a hex digit";
    bytes.byte[i] = static_cast<std::uint8_t>(byte);
  }
  return "";
}

unsigned ByteSum(const RecordBytes& bytes) {
  unsigned sum = 0;
  for (int i = 0; i < bytes.count; ++i) sum += bytes.byte[i];
  return sum & 0xFF;
}

// The big-endian value of n bytes.
unsigned long BigEndian(const std::uint8_t* bytes, int n) {
  unsigned long value = 0;
  for (int i = 0; i < n; ++i) value = value << 8 | bytes[i];
  return value;
}

// A data record: its bytes go to 16-bit addresses without wrapping.
HexLine DataRecord(unsigned long address, const std::uint8_t* data, int count) {
  if (address + count > 0x10000) return BadData("record runs past FFFF");
  HexLine result;
  result.kind = HexLine::Kind::kData;
  result.address = static_cast<std::uint16_t>(address);
  result.count = count;
  std::copy(data, data + count, result.data);
  return result;
}

HexLine StartRecord(HexLine::Kind kind, unsigned long address) {
  if (address > 0xFFFF) return BadData("start address above FFFF");
  HexLine result;
  result.kind = kind;
  result.address = static_cast<std::uint16_t>(address);
  return result;
}

HexLine Ignored() { return HexLine{}; }

HexLine EndRecord() {
  HexLine result;
  result.kind = HexLine::Kind::kEnd;
  return result;
}

// Address bytes of each S-record type ('0' to '9'); 0: no such type.
constexpr int kMotorolaAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

}  // namespace

HexLine HexDecoder::Decode(std::string_view line) {
  // Blanks after the record are not part of it.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (format_ != HexFormat::kIntel) {
    if (line.size() >= 2 && line[0] == 'S' && ReadHex(line, 2, 2) >= 0 &&
        ReadHex(line, 4, 4) >= 0) {
      format_ = HexFormat::kMotorola;
      return DecodeMotorola(line);
    }
    if (format_ == HexFormat::kMotorola) return BadData("not an S-record");
  }
  if (!line.empty() && line[0] == ':' && ReadHex(line, 1, 2) >= 0 && ReadHex(line, 3, 4) >= 0 &&
      ReadHex(line, 7, 2) >= 0) {
    format_ = HexFormat::kIntel;
    return DecodeIntel(line);
  }
  if (format_ == HexFormat::kIntel) return BadData("not an Intel HEX record");
  return Failure(err::kUnknownFileFormat);
}

// S type count address data checksum: the count covers the address, the
// data and the checksum, which is the one's complement of the sum of the
// count, address and data bytes.
HexLine HexDecoder::DecodeMotorola(std::string_view line) {
  const char type = line[1];
  const int addressBytes = type >= '0' && type <= '9' ? kMotorolaAddressBytes[type - '0'] : 0;
  if (addressBytes == 0) return BadData("unsupported record type S%c", type);
  RecordBytes bytes;
  if (std::string problem = ReadRecordBytes(line, 2, bytes); !problem.empty())
    return BadData("%s", problem.c_str());
  const int count = bytes.byte[0];
  if (count + 1 != bytes.count)
    return BadData("count %02X, but %d bytes follow it", count, bytes.count - 1);
  if (count < addressBytes + 1) return BadData("count %02X too small for an S%c record", count, type);
  if (ByteSum(bytes) != 0xFF) return BadData("checksum wrong");
  const unsigned long address = BigEndian(bytes.byte + 1, addressBytes);
  const std::uint8_t* data = bytes.byte + 1 + addressBytes;
  const int dataCount = count - addressBytes - 1;
  switch (type) {
    case '1':
    case '2':
    case '3':
      return DataRecord(address, data, dataCount);
    case '7':
    case '8':
    case '9':
      return StartRecord(HexLine::Kind::kStartFinal, address);
    default:  // the S0 header and the S5/S6 record counts
      return Ignored();
  }
}

// : count address type data checksum: the checksum makes the sum of all
// the record's bytes 0.
HexLine HexDecoder::DecodeIntel(std::string_view line) {
  RecordBytes bytes;
  if (std::string problem = ReadRecordBytes(line, 1, bytes); !problem.empty())
    return BadData("%s", problem.c_str());
  const int count = bytes.byte[0];
  if (bytes.count < 5) return BadData("record too short");
  if (count + 5 != bytes.count)
    return BadData("count %02X, but %d data bytes follow", count, bytes.count - 5);
  if (ByteSum(bytes) != 0) return BadData("checksum wrong");
  const unsigned long address = BigEndian(bytes.byte + 1, 2);
  const int type = bytes.byte[3];
  const std::uint8_t* data = bytes.byte + 4;
  switch (type) {
    case 0x00:
      return DataRecord(address, data, count);
    case 0x01:
      return EndRecord();
    case 0x02:
    case 0x04:
      // A segment or upper linear base of 0 keeps the records in the first
      // 64 KB, where they are taken as they are.
      if (count != 2) return BadData("count %02X in a type %02X record", count, type);
      if (BigEndian(data, 2) != 0) return BadData("base address beyond 64 KB");
      return Ignored();
    case 0x03: {
      // Writers that follow the format leave the address field 0 and put
      // the start into the data as CS:IP; older writers put it into the
      // address field.  Take the data only where the field says nothing;
      // its linear address keeps its low 16 bits.
      if (address == 0 && count == 4)
        return StartRecord(HexLine::Kind::kStart,
                           (BigEndian(data, 2) * 16 + BigEndian(data + 2, 2)) & 0xFFFF);
      return StartRecord(HexLine::Kind::kStart, address);
    }
    case 0x05:
      if (count != 4) return BadData("count %02X in a type 05 record", count);
      return StartRecord(HexLine::Kind::kStart, BigEndian(data, 4));
    default:
      return BadData("unsupported record type %02X", type);
  }
}

std::uint8_t RecordChecksum(const std::uint8_t* bytes, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(-sum);
}

std::string IntelDataRecord(std::uint16_t address, const std::uint8_t* data, int count) {
  std::uint8_t header[3] = {static_cast<std::uint8_t>(count),
                            static_cast<std::uint8_t>(address >> 8),
                            static_cast<std::uint8_t>(address)};
  std::uint8_t checksum = static_cast<std::uint8_t>(RecordChecksum(header, 3) +
                                                    RecordChecksum(data, count));
  char text[16];
  std::snprintf(text, sizeof text, ":%02X%04X00", count, address);
  std::string record(text);
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%02X", data[i]);
    record += text;
  }
  std::snprintf(text, sizeof text, "%02X\n", checksum);
  record += text;
  return record;
}

}  // namespace quarx
