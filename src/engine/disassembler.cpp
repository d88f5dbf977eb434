// The decoder fed from target memory and the symbol table.
#include "engine/disassembler.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/symbol_table.h"
#include "target/frame_reader.h"
#include "target/link.h"
#include "target/register_table.h"
#include "engine/registers.h"

namespace quarx {

// AppendAddress needs kMaxSymbolicText characters of room, and Room() holds one back for the
// terminator: with 16 spare, up to 15 characters such as "A,(" may come before the address.
static_assert(OperandText::kSize >= kMaxSymbolicText + 16,
              "operand text must hold the longest symbolic address and its operands");

Status Disassembler::DisassembleInstruction(TargetAddress address, FollowMode follow) {
  const Status read = d_.link().ReadTargetMemory(fetch_, MaxInstructionBytes, address);
  if (read < 0) return read;
  // Set before each decode, since the CPU command or the target's name may have changed the answer
  // since the last one.
  decoder_.Processor = ReadsFor();
  const Status status = decoder_.Decode(address, fetch_, follow, *this);
  // A later success does not clear failure_, so after one failed return-address read every call
  // that gets this far returns that error until ForgetFailure.
  if (status < 0) failure_ = status;
  return Failure();
}

void Disassembler::ReadAhead(TargetAddress from, int rows) {
  Link& link = d_.link();
  // Rows must be positive before the cast below: -1 would turn into a huge unsigned count.
  if (!link.IsOpen() || rows <= 0) return;
  // Up to the top of memory or the window's edge: beyond it the rows read
  // with another page byte, or from 0000 on.
  const unsigned want = std::min(static_cast<unsigned>(rows * MaxInstructionBytes),
                                 FrameSpan(link, from.offset));
  std::vector<std::uint8_t> bytes(want);
  (void)link.ReadTargetMemory(bytes.data(), want, from);
}

Status Disassembler::Failure() const {
  // A kept decode failure takes precedence over the link's abort.
  if (failure_ != err::kOk) return failure_;
  return d_.link().Abandoned() ? Status(err::kAborted) : Status(err::kOk);
}

Cpu Disassembler::ReadsFor() const {
  return chosen_ != Cpu::kEither ? chosen_ : d_.link().TargetCpu;
}

std::string Disassembler::ReadsForText() const {
  // Tests in the same order as ReadsFor, so the source named belongs to the processor shown.
  const char* source = chosen_ != Cpu::kEither            ? "set by the CPU command"
                       : d_.link().TargetCpu != Cpu::kEither ? "named by the target"
                                                              : "the target names none";
  return std::string("CPU ") + CpuName(ReadsFor()) + " (" + source + ")";
}

void Disassembler::AppendAddress(TargetAddress address, quarx::OperandText& out) {
  if (out.Room() < kMaxSymbolicText) return;  // cannot happen with the forms' short prefixes
  Symbols& symbols = d_.symbols();
  // The symbol text goes straight into the operand buffer behind OperandText's back; its length
  // counts that text only after Advance().
  symbols.SymbolOutput = out.Cursor();
  symbols.AppendSymbolicAddress(false, address);
  out.Advance();
}

void Disassembler::AutoSymbol(TargetAddress address) { d_.symbols().AutoSymbol(address); }

Status Disassembler::ReadWord(TargetAddress address, std::uint16_t& value) {
  std::uint8_t bytes[2];
  const Status status = d_.link().ReadTargetMemory(bytes, 2, address);
  // On failure value stays untouched, and ReturnTarget then leaves BranchTarget as it was.
  if (status < 0) return status;
  value = TargetWordFromBytes(bytes);
  return err::kOk;
}

std::uint16_t Disassembler::RegisterWord(int offset) { return d_.regs().Word(offset); }

}  // namespace quarx
