// The Z80/Z180 instruction decoder: turns the bytes of one instruction into
// a mnemonic, an operand text and a length, and works out where execution
// can go next for the step machinery.
//
// The decoder holds the state of the last decode (valid until the next) and
// reaches the rest of the debugger only through DecoderServices, so it can
// be driven from a plain byte buffer.
#pragma once

#include <cstdint>
#include <optional>

#include "base/status.h"
#include "base/target_address.h"
#include "target/cpu.h"
#include "engine/opcode_tables.h"
#include "target/register_table.h"

namespace quarx {

enum FollowMode : std::uint8_t {
  FollowNone = 0,  // display only
  FollowInto = 1,  // step into: calls are followed
  FollowOver = 2,  // step over: calls are not followed
};

// Operand text with a write cursor.  Room for the longest operand: a
// condition or register, a comma and the symbolic text of an address.
class OperandText {
 public:
  static constexpr int kSize = 128;

  void Clear() {
    length_ = 0;
    text_[0] = '\0';
  }
  void Append(char c);
  void Append(const char* text);
  void AppendHex2(unsigned value);  // "%02X"
  // Where AppendSymbolicAddress-style writers put their text, and how much
  // room there is; Advance() takes over what was written there.
  char* Cursor() { return text_ + length_; }
  int Room() const { return kSize - 1 - length_; }
  void Advance();

  const char* c_str() const { return text_; }
  int length() const { return length_; }

 private:
  char text_[kSize] = {};
  int length_ = 0;
};

// What the decoder needs from the rest of the debugger.
class DecoderServices {
 public:
  virtual ~DecoderServices() = default;
  // Appends the symbolic text of an address (no padding) to the operands.
  virtual void AppendAddress(TargetAddress address, OperandText& out) = 0;
  // Offered every printed branch target before it is printed.
  virtual void AutoSymbol(TargetAddress address) = 0;
  // Reads a 16-bit word (low byte first) of target memory: return targets.
  virtual Status ReadWord(TargetAddress address, std::uint16_t& value) = 0;
  // A 16-bit word of the register image at a register-block offset.
  virtual std::uint16_t RegisterWord(int offset) = 0;
};

class InstructionDecoder {
 public:
  // Decodes the instruction whose first MaxInstructionBytes bytes are in
  // bytes, as found at address.  Returns 0, or the error of the stack read
  // of a return form.
  Status Decode(TargetAddress address, const std::uint8_t* bytes, FollowMode follow,
                DecoderServices& services);

  // Bytes of the last instruction decoded.
  int Length() const { return static_cast<std::uint16_t>(NextAddress.offset - DecodeAddress.offset); }
  const std::uint8_t* Bytes() const { return fetch_; }

  TargetAddress DecodeAddress;
  TargetAddress NextAddress;
  std::uint16_t Opcode = 0;
  std::uint16_t IndexPrefix = 0;  // 0, 0xDD (IX) or 0xFD (IY)
  const char* Mnemonic = "";
  OperandText Operands;
  // Where a branch form can send execution, or empty.  Any offset, FFFF
  // too, is a target.  Written only by the branch forms; the caller clears
  // it when it needs it.
  std::optional<std::uint16_t> BranchTarget;
  FollowMode Follow = FollowNone;
  // The processor the decode reads for; the caller sets it.
  Cpu Processor = Cpu::kEither;
  // The processor traps on the last instruction decoded: execution never
  // goes on after it.  Only a Z180 traps (an undefined opcode); such an
  // instruction reads as "???" with the bytes the Z180 fetched before it
  // trapped, so that a listing goes on after them.
  bool Traps = false;

 private:
  std::uint8_t NextByte();
  std::uint16_t NextWord();
  void RunForm(OperandForm form);

  const char* HLName() const;
  void AppendRegister(int index, bool halves = true);
  void AppendPair();
  void AppendCondition(int condition);
  void AppendAddress(std::uint16_t value);
  void AppendMemory(std::uint16_t value);
  void AppendPort();
  void AppendTarget(std::uint16_t target);

  void Relative();
  void Absolute();
  void CallTarget();
  void ReturnTarget();
  void Special();
  void PrefixCB();
  void PrefixIndex();
  void PrefixED();
  OpcodeEntry EdEntry() const;
  int Taken() const { return static_cast<std::uint16_t>(cursor_.offset - DecodeAddress.offset); }
  void Trap(int length);

  std::uint8_t fetch_[MaxInstructionBytes] = {};
  TargetAddress cursor_;
  std::int8_t displacement_ = 0;
  bool displacementFetched_ = false;
  // A chain of prefixes can run past the fetched bytes; the decode then
  // ends before the last prefix (see Decode).
  bool overrun_ = false;
  int lastPrefixIndex_ = 0;
  std::optional<std::uint16_t> targetBefore_;
  Status status_ = 0;
  DecoderServices* services_ = nullptr;
};

}  // namespace quarx
