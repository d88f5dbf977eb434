/*
 * Reads Intel hex and Motorola S-record text line by line, and builds Intel data records for
 * output. HexLineReader cuts the file into lines of limited length, and HexDecoder turns each line
 * into a HexLine that holds data, a start address, an end mark or an error. The decoder carries
 * state from line to line: the first record it recognises sets format_, and later lines have to be
 * in that format. Use one decoder per file, therefore, and feed it the lines in order.
 */
#include "memory/hex_records.h"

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

bool ReadBytes(std::string_view line, std::size_t position, int count, std::uint8_t* out) {
  for (int i = 0; i < count; ++i) {
    long byte = ReadHex(line, position + 2 * i, 2);
    if (byte < 0) return false;
    out[i] = static_cast<std::uint8_t>(byte);
  }
  return true;
}

HexLine Failure(Status status) {
  HexLine result;
  result.kind = HexLine::Kind::kError;
  result.status = status;
  return result;
}

}  // namespace

int HexLineReader::Get() {
  // Last in, first out. When a lone CR meets a full line, the character after it is pushed back
  // first and the CR second, so they are read again in their old order.
  if (pendingCount_ > 0) return pending_[--pendingCount_];
  return std::fgetc(file_);
}

bool HexLineReader::Next(std::string& line) {
  line.clear();
  int c = Get();
  // False means that nothing was left at all; an empty line gives true, and so does a last line
  // without a line end.
  if (c == EOF) return false;
  for (; c != EOF; c = Get()) {
    if (c == '\n') return true;
    if (c == '\r') {
      int next = Get();
      if (next == '\n') return true;
      if (next != EOF) Unget(next);  // a lone CR is an ordinary character
    }
    // The length is tested after the line end, so a line of exactly kHexLineLength characters is
    // not followed by a false empty one.
    if (static_cast<int>(line.size()) == kHexLineLength) {
      // The read is full: the rest of this line comes back as the next one.
      Unget(c);
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  return true;
}

HexLine HexDecoder::Decode(std::string_view line) {
  if (format_ != HexFormat::kIntel) {
    // ReadHex gives -1 for a line that is too short, so the fields can be read before the line is
    // known to be a record.
    long count = ReadHex(line, 2, 2), address = ReadHex(line, 4, 4);
    if (line.size() >= 2 && line[0] == 'S' && count >= 0 && address >= 0) {
      format_ = HexFormat::kMotorola;
      return DecodeMotorola(line, line[1], static_cast<int>(count),
                            static_cast<std::uint16_t>(address));
    }
    if (format_ == HexFormat::kMotorola) return Failure(err::kBadDataInFile);
  }
  long count = ReadHex(line, 1, 2), address = ReadHex(line, 3, 4), type = ReadHex(line, 7, 2);
  if (!line.empty() && line[0] == ':' && count >= 0 && address >= 0 && type >= 0) {
    format_ = HexFormat::kIntel;
    return DecodeIntel(line, static_cast<int>(type), static_cast<int>(count),
                       static_cast<std::uint16_t>(address));
  }
  // Once the format is settled, a line that does not fit is bad data; before that, the file as a
  // whole is of unknown format.
  if (format_ == HexFormat::kIntel) return Failure(err::kBadDataInFile);
  return Failure(err::kUnknownFileFormat);
}

HexLine HexDecoder::DecodeMotorola(std::string_view line, char type, int count,
                                   std::uint16_t address) {
  HexLine result;
  result.address = address;
  switch (type) {
    case '0':
      result.kind = HexLine::Kind::kIgnore;
      return result;
    case '1':
      // The count covers address (2), data and checksum (1); a count below
      // 3 cannot describe a record.
      if (count < 3) return Failure(err::kBadDataInFile);
      result.kind = HexLine::Kind::kData;
      // A count of 13 hex is 19, less 3 leaves 16 data bytes. They start at position 8, after the
      // type (2 characters), count (2) and address (4).
      result.count = count - 3;
      if (!ReadBytes(line, 8, result.count, result.data)) return Failure(err::kBadDataInFile);
      return result;
    case '9':
      result.kind = HexLine::Kind::kStartFinal;
      return result;
    default:
      return Failure(err::kBadDataInFile);
  }
}

HexLine HexDecoder::DecodeIntel(std::string_view line, int type, int count,
                                std::uint16_t address) {
  HexLine result;
  result.address = address;
  switch (type) {
    case 0x00:
      result.kind = HexLine::Kind::kData;
      result.count = count;
      // Data starts at position 9: the colon, then 2 digits of count, 4 of address and 2 of type.
      if (!ReadBytes(line, 9, count, result.data)) return Failure(err::kBadDataInFile);
      return result;
    case 0x01:
      result.kind = HexLine::Kind::kEnd;
      return result;
    case 0x03: {
      // Writers that follow the format leave the address field 0 and put
      // the start into the data as CS:IP; older writers put it into the
      // address field.  Take the data only where the field says nothing.
      result.kind = HexLine::Kind::kStart;
      std::uint8_t csip[4];
      if (address == 0 && count == 4 && ReadBytes(line, 9, 4, csip)) {
        unsigned cs = csip[0] << 8 | csip[1], ip = csip[2] << 8 | csip[3];
        // CS 1000 and IP 0100 (hex) add up to 10100, of which the low 16 bits, 0100, are kept.
        result.address = static_cast<std::uint16_t>(cs * 16 + ip);
      }
      return result;
    }
    default:
      return Failure(err::kBadDataInFile);
  }
}

// The negated sum makes the bytes and their checksum add up to 0 modulo 256: 10 and 20 hex give
// D0.
std::uint8_t RecordChecksum(const std::uint8_t* bytes, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(-sum);
}

std::string IntelDataRecord(std::uint16_t address, const std::uint8_t* data, int count) {
  std::uint8_t header[3] = {static_cast<std::uint8_t>(count),
                            static_cast<std::uint8_t>(address >> 8),
                            static_cast<std::uint8_t>(address)};
  // Negated sums can be added, and the type byte 00 changes nothing. For count 2, address 0100 and
  // data 12 34 (hex), FD + BA is 1B7, cut to B7, and the record reads :020100001234B7.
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
