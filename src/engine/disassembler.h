// The disassembler as the debugger uses it: the decoder fed from target
// memory, with symbolic operands from the symbol table and return targets
// read from the target's stack, and the disassembly line composed as text
// (and copied into the capture file).
#pragma once

#include <cstdint>
#include <string>

#include "base/status.h"
#include "base/target_address.h"
#include "base/text_sink.h"
#include "engine/decoder.h"
#include "target/cpu.h"

namespace quarx {

class Engine;

// One composed disassembly line, ready to be drawn in a row.
struct DisassemblyRow {
  TargetAddress address;
  bool pcRow = false;
  Status status = 0;
  char text[kSinkPrintfLimit + 1] = {};  // the label alone when the decode failed
};

class Disassembler : private DecoderServices {
 public:
  explicit Disassembler(Engine& d) : d_(d) {}

  // Reads MaxInstructionBytes bytes at address in one read and decodes one
  // instruction.  Returns the read's error (nothing decoded then), else the
  // first decode failure of the command (a failed return-address read).
  Status DisassembleInstruction(TargetAddress address, FollowMode follow);
  // That failure, kept until the next command begins; "Operation aborted"
  // once the link gave up an exchange.
  Status Failure() const;
  void ForgetFailure() { failure_ = err::kOk; }

  // Decodes the instruction at address into a line of text; with capture
  // set and a capture file open, also writes the line there.  Returns the
  // status of the decode.
  Status ComposeLine(int capture, TargetAddress address, DisassemblyRow& line);
  // Brings the bytes rows of instructions from address on can cover into
  // the link's memory cache in one frame, so that each row then decodes
  // without an exchange of its own.  A failed read changes nothing: each
  // row then reads for itself and shows what it gets.
  void ReadAhead(TargetAddress from, int rows);

  // Results of the last decode.
  const InstructionDecoder& decoder() const { return decoder_; }
  TargetAddress NextAddress() const { return decoder_.NextAddress; }
  const char* Mnemonic() const { return decoder_.Mnemonic; }
  const char* OperandText() const { return decoder_.Operands.c_str(); }
  int Length() const { return decoder_.Length(); }
  const std::uint8_t* InstructionBytes() const { return decoder_.Bytes(); }
  // The step machinery clears it before a decode whose target it needs;
  // only branch forms write it.
  std::optional<std::uint16_t>& BranchTarget() { return decoder_.BranchTarget; }

  // The processor the decoder reads for: the one the CPU command chose,
  // else the one the target's name names, else the reading for both.
  Cpu ReadsFor() const;
  // The CPU command's choice; kEither leaves it to the target's name.
  void ChooseCpu(Cpu cpu) { chosen_ = cpu; }
  Cpu ChosenCpu() const { return chosen_; }
  // The processor read for and what decided it, as Version and CPU show it:
  // "CPU Z180 (named by the target)".
  std::string ReadsForText() const;

  // The breakpoint table answers whether a breakpoint is set at an address
  // (the "*" mark of a line).  Until it registers here no line is marked.
  using BreakpointQuery = bool (*)(Engine& d, TargetAddress address);
  BreakpointQuery HasBreakpoint = nullptr;

 private:
  void AppendAddress(TargetAddress address, quarx::OperandText& out) override;
  void AutoSymbol(TargetAddress address) override;
  Status ReadWord(TargetAddress address, std::uint16_t& value) override;
  std::uint16_t RegisterWord(int offset) override;

  void CaptureLine(TargetAddress address, bool decoded);

  Engine& d_;
  Status failure_;
  Cpu chosen_ = Cpu::kEither;
  InstructionDecoder decoder_;
  std::uint8_t fetch_[MaxInstructionBytes] = {};
  // The label column of the line being drawn.
  char label_[quarx::OperandText::kSize] = {};
};

}  // namespace quarx
