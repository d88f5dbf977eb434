// Value services over a name table and plain memory, for driving the
// condition, log and stack components without a link or a symbol table.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/condition.h"

namespace quarx::test {

class FakeValues : public ValueServices {
 public:
  Outcome<TargetAddress> Term(std::string_view text) override {
    ++termsRead;
    auto found = names.find(std::string(text));
    if (found != names.end()) return found->second;
    std::uint16_t number = 0;
    std::size_t used = 0;
    for (char c : text) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      number = static_cast<std::uint16_t>(number * 16 + digit);
      ++used;
    }
    if (used == text.size() && used > 0) return TargetAddress{0, number};
    return Failure{"No such symbol"};
  }
  Done Read(TargetAddress address, std::uint8_t* out, unsigned count) override {
    ++memoryReads;
    for (unsigned i = 0; i < count; ++i) {
      const auto at = static_cast<std::uint16_t>(address.offset + i);
      if (at >= unreadableFrom) return Failure{"No response from target"};
      out[i] = memory[at];
    }
    return {};
  }

  void SetWord(std::uint16_t at, std::uint16_t value) {
    memory[at] = value & 0xFF;
    memory[static_cast<std::uint16_t>(at + 1)] = value >> 8;
  }

  std::map<std::string, TargetAddress> names;
  std::array<std::uint8_t, 0x10000> memory{};
  unsigned unreadableFrom = 0x10000;  // reads from here on fail
  int memoryReads = 0;
  int termsRead = 0;
};

}  // namespace quarx::test
