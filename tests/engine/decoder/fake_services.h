// Decoder services over plain memory and a register image, for driving the
// decoder without a link or a symbol table.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/decoder.h"

namespace quarx::test {

// Stands in for the decoder's surroundings and records what it asks for. A test sets registers,
// memory or readError, calls DecodeBytes, then checks the returned texts and the recorded calls.
// The records build up over successive decodes, so a test that counts them must clear them first.
class FakeServices : public DecoderServices {
 public:
  void AppendAddress(TargetAddress address, OperandText& out) override {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", address.offset);
    out.Append(text);
  }
  void AutoSymbol(TargetAddress address) override { autoSymbols.push_back(address); }
  Status ReadWord(TargetAddress address, std::uint16_t& value) override {
    // Counted before the error check, so failed reads count too.
    ++stackReads;
    if (readError) return readError;
    // Low byte first. The cast wraps the second address, so a word at FFFF takes its high byte
    // from 0000 instead of indexing past the array.
    value = static_cast<std::uint16_t>(memory[address.offset] |
                                       memory[static_cast<std::uint16_t>(address.offset + 1)] << 8);
    return 0;
  }
  std::uint16_t RegisterWord(int offset) override {
    return static_cast<std::uint16_t>(registers[offset] | registers[offset + 1] << 8);
  }

  void SetRegisterWord(int offset, std::uint16_t value) {
    registers[offset] = value & 0xFF;
    registers[offset + 1] = value >> 8;
  }

  std::array<std::uint8_t, 0x10000> memory{};
  RegisterBlock registers{};
  std::vector<TargetAddress> autoSymbols;
  int stackReads = 0;
  // Any nonzero status makes every ReadWord fail with it, leaving value untouched.
  Status readError = 0;
};

// Decodes bytes (padded with zeros to the fetch size) at an address.
struct Decoded {
  std::string mnemonic;
  std::string operands;
  int length;
  Status status;
};

inline Decoded DecodeBytes(InstructionDecoder& decoder, FakeServices& services,
                           std::vector<std::uint8_t> bytes, std::uint16_t at = 0x0100,
                           FollowMode follow = FollowNone) {
  // Decode gets a bare pointer without a length, so the buffer must have the full fetch size;
  // longer input is cut to it.
  bytes.resize(MaxInstructionBytes, 0);
  const Status status = decoder.Decode(TargetAddress{0, at}, bytes.data(), follow, services);
  return {decoder.Mnemonic, decoder.Operands.c_str(), decoder.Length(), status};
}

}  // namespace quarx::test
