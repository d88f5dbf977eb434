/*
 * Reads program files from disk and puts their bytes into the board's memory. A HEX file goes line
 * by line through digit decoding, a count check and a checksum check, and its data bytes gather in
 * a list until the end record has been seen. A raw file is read whole and stored from one address
 * up in page 0. Errors travel back as text that begins with the path.
 */
#include "loader.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace qxemu {
namespace {

// One data byte waiting for the end record; address bits 16 to 23 become its page.
struct Store {
  std::uint32_t address;
  std::uint8_t value;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of one record line after the colon, or nothing when it is not hex.
std::optional<std::vector<std::uint8_t>> RecordBytes(const std::string& line) {
  // The shortest record has five bytes (count, two offset bytes, type, checksum), so a colon and
  // ten digits. The even digit count keeps line[i + 1] inside the string.
  if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 1; i < line.size(); i += 2) {
    int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(std::uint8_t(hi * 16 + lo));
  }
  return bytes;
}

}  // namespace

LoadResult LoadIntelHex(const std::string& path, Board& board) {
  std::ifstream in(path);
  if (!in) return {path + ": cannot open", std::nullopt};
  std::vector<Store> stores;
  std::optional<std::uint16_t> start;
  std::uint32_t base = 0;
  std::string line;
  bool ended = false;
  for (int number = 1; !ended && std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    auto fail = [&](const char* what) { return LoadResult{path + ":" + std::to_string(number) + ": " + what, {}}; };
    auto bytes = RecordBytes(line);
    if (!bytes) return fail("not an Intel HEX record");
    const std::vector<std::uint8_t>& r = *bytes;
    // Five bytes surround the data: a count of 16 needs 21 bytes. The data reads below rely on
    // this check.
    if (r.size() != std::size_t(r[0]) + 5) return fail("record length does not match its count");
    unsigned sum = 0;
    for (std::uint8_t b : r) sum += b;
    if (sum % 256 != 0) return fail("checksum error");
    std::uint16_t offset = std::uint16_t(r[1] << 8 | r[2]);
    const std::uint8_t* data = &r[4];
    auto word = [&] { return std::uint32_t(data[0] << 8 | data[1]); };
    switch (r[3]) {
      case 0x00:
        // The offset wraps within 64 KB while the base stays: two bytes at FFFFh land at FFFFh and
        // 0000h of the same base.
        for (std::size_t i = 0; i < r[0]; ++i) stores.push_back({base + std::uint16_t(offset + i), data[i]});
        break;
      case 0x01: ended = true; break;
      case 0x02:
        if (r[0] != 2) return fail("bad extended segment address record");
        // Segment 1000h gives base 10000h, which is page 1.
        base = word() << 4;
        break;
      case 0x04:
        if (r[0] != 2) return fail("bad extended linear address record");
        base = word() << 16;
        break;
      case 0x03:
        if (r[0] != 4) return fail("bad start segment address record");
        // Segment times 16 plus offset, cut to 16 bits: 0100h:0020h starts at 1020h.
        start = std::uint16_t(((data[0] << 8 | data[1]) << 4) + (data[2] << 8 | data[3]));
        break;
      case 0x05:
        if (r[0] != 4) return fail("bad start linear address record");
        start = std::uint16_t(data[2] << 8 | data[3]);
        break;
      default: return fail("unknown record type");
    }
  }
  if (!ended) return {path + ": no end-of-file record", std::nullopt};
  for (const Store& s : stores) board.Load(std::uint8_t(s.address >> 16), std::uint16_t(s.address), s.value);
  return {"", start};
}

std::optional<std::vector<std::uint8_t>> ReadBinaryFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return std::nullopt;
  }
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

LoadResult LoadBinary(const std::string& path, std::uint16_t address, Board& board) {
  std::string error;
  std::optional<std::vector<std::uint8_t>> bytes = ReadBinaryFile(path, error);
  if (!bytes) return {error, std::nullopt};
  // The last byte may sit at FFFFh: 100h bytes at FF00h add up to 10000h and pass.
  if (address + bytes->size() > 0x10000) return {path + ": does not fit below 0x10000", std::nullopt};
  for (std::size_t i = 0; i < bytes->size(); ++i) board.Load(0, std::uint16_t(address + i), (*bytes)[i]);
  return {"", std::nullopt};
}

}  // namespace qxemu
