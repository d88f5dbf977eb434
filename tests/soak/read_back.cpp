/*
 * Turns two kinds of hex text back into a map of address to value and a list of problems. Both
 * readers go line by line, decode digit pairs with HexByte and store through Enter. A bad line is
 * noted and reading goes on with the next.
 */
#include "soak/read_back.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace quarx::testing {
namespace {

// Returns -1 where two hex digits do not stand at that place, the end of the text included.
int HexByte(const std::string& text, std::size_t at) {
  if (at + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])) ||
      !std::isxdigit(static_cast<unsigned char>(text[at + 1])))
    return -1;
  return static_cast<int>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16));
}

// emplace leaves an existing entry alone, so the first value given stays.
void Enter(ReadBack& out, unsigned address, std::uint8_t value) {
  if (!out.bytes.emplace(address, value).second)
    out.problems.push_back("address given twice: " + std::to_string(address));
}

}  // namespace

void ReadSavedHex(const std::string& text, ReadBack& out) {
  std::istringstream lines(text);
  bool ended = false;
  for (std::string line; std::getline(lines, line);) {
    // A saved file ends with the end record; nothing may follow it.
    if (line == ":00000001FF" && !ended) {
      ended = true;
      continue;
    }
    if (ended) {
      out.problems.push_back("record after the end record: " + line);
      continue;
    }
    std::vector<int> fields;
    for (std::size_t at = 1; at < line.size(); at += 2) fields.push_back(HexByte(line, at));
    bool good = line.size() >= 11 && line[0] == ':' && line.size() % 2 == 1;
    unsigned sum = 0;
    for (int f : fields) {
      good = good && f >= 0;
      sum += static_cast<unsigned>(f);
    }
    // Count, two address bytes, type and checksum make the 5. The length test above ensures that
    // fields[3] exists. :0100000041BE passes: 1 + 5 matches its six fields, and the sum is 0x100,
    // whose low byte is 0.
    good = good && fields[0] + 5 == static_cast<int>(fields.size()) && fields[3] == 0 &&
           (sum & 0xFF) == 0;
    if (!good) {
      out.problems.push_back("bad record: " + line);
      continue;
    }
    const unsigned address = static_cast<unsigned>(fields[1] << 8 | fields[2]);
    for (int i = 0; i < fields[0]; ++i)
      Enter(out, (address + i) & 0xFFFF, static_cast<std::uint8_t>(fields[4 + i]));
  }
}

void ReadCaptureDump(const std::string& text, ReadBack& out) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t digits = 0;
    while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits < 4 || line.compare(digits, 2, "  ") != 0) continue;
    const unsigned address = static_cast<unsigned>(std::strtoul(line.substr(0, digits).c_str(), nullptr, 16));
    // 16 bytes of "XX ", three blanks, then the characters.
    const std::size_t hex = digits + 2, chars = hex + 16 * 3 + 3;
    // The length is tested first because compare throws when its start lies past the end.
    bool good = line.size() == chars + 16 && line.compare(chars - 3, 3, "   ") == 0;
    for (int i = 0; good && i < 16; ++i) {
      const int value = HexByte(line, hex + 3 * i);
      const char shown = line[chars + i];
      const char expected = value >= 0x20 && value <= 0x7E ? static_cast<char>(value) : '.';
      good = value >= 0 && line[hex + 3 * i + 2] == ' ' && shown == expected;
      // Bytes ahead of a bad one on the line stay entered.
      if (good) Enter(out, (address + i) & 0xFFFF, static_cast<std::uint8_t>(value));
    }
    if (!good) out.problems.push_back("bad dump line: " + line);
  }
}

// Copies are found left to right, and one formed by a removal is left: taking ab from aabb gives
// ab and returns 1. piece must not be empty, or the search would never advance.
int RemoveAll(std::string& text, const std::string& piece) {
  std::string kept;
  int count = 0;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(piece, from)) != std::string::npos; from = at + piece.size()) {
    kept.append(text, from, at - from);
    ++count;
  }
  text = kept + text.substr(from);
  return count;
}

}  // namespace quarx::testing
