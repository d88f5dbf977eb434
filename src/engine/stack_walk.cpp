#include "engine/stack_walk.h"

#include <algorithm>
#include <cstring>

#include "engine/decoder.h"

namespace quarx {
namespace {

// The decoder reads calls from plain bytes: it needs no symbols, and the
// return forms' stack reads are of no interest here.
class PlainServices : public DecoderServices {
 public:
  explicit PlainServices(const RegisterBlock& block) : block_(block) {}
  void AppendAddress(TargetAddress, OperandText&) override {}
  void AutoSymbol(TargetAddress) override {}
  Status ReadWord(TargetAddress, std::uint16_t&) override { return err::kIllegalValue; }
  std::uint16_t RegisterWord(int offset) override { return TargetWordFromBytes(&block_[offset]); }

 private:
  const RegisterBlock& block_;
};

class Walker {
 public:
  Walker(const RegisterBlock& block, Cpu processor, MemoryReader& memory, RoutineMap* routines)
      : services_(block), memory_(memory), routines_(routines), page_(block[reg::kPG]) {
    decoder_.Processor = processor;
  }

  // The frame whose return address is the word, when it fits the routine
  // that the address below lies in.  A read that fails makes no frame.
  std::optional<StackFrame> FrameFor(std::uint16_t word, std::uint16_t below) {
    std::uint8_t bytes[MaxInstructionBytes + 2] = {};
    const TargetAddress from{page_, static_cast<std::uint16_t>(word - 3)};
    if (!memory_.Read(from, bytes, 3)) return std::nullopt;
    StackFrame frame;
    frame.returnAddress = {page_, word};
    if (Decode(from, bytes) && std::strcmp(decoder_.Mnemonic, "CALL") == 0 &&
        decoder_.Length() == 3 && decoder_.BranchTarget) {
      frame.callSite = from;
      frame.target = *decoder_.BranchTarget;
    } else if (const TargetAddress at{page_, static_cast<std::uint16_t>(word - 1)};
               Decode(at, bytes + 2) && decoder_.Length() == 1 && decoder_.IndexPrefix == 0 &&
               (decoder_.Opcode & 0xC7) == 0xC7) {
      frame.callSite = at;
      frame.target = decoder_.Opcode & 0x38;
      frame.restart = true;
    } else {
      return std::nullopt;
    }
    if (!Fits(frame.target, below)) return std::nullopt;
    return frame;
  }

 private:
  bool Decode(TargetAddress at, const std::uint8_t* bytes) {
    decoder_.BranchTarget.reset();
    return decoder_.Decode(at, bytes, FollowInto, services_) == 0 && !decoder_.Traps;
  }

  // The call's target, or where an unconditional JP there goes (an RST
  // vector or a jump table entry), must lie at or before the start of the
  // routine below: its symbol when one is known, else the address itself.
  bool Fits(std::uint16_t target, std::uint16_t below) {
    std::uint16_t bound = below;
    if (routines_ != nullptr)
      if (std::optional<std::uint16_t> start = routines_->RoutineStart({page_, below}))
        bound = *start;
    if (target <= bound) return true;
    std::uint8_t bytes[MaxInstructionBytes] = {};
    const TargetAddress at{page_, target};
    if (!memory_.Read(at, bytes, 3) || !Decode(at, bytes)) return false;
    return decoder_.Opcode == 0xC3 && decoder_.IndexPrefix == 0 && decoder_.BranchTarget &&
           *decoder_.BranchTarget <= bound;
  }

  PlainServices services_;
  InstructionDecoder decoder_;
  MemoryReader& memory_;
  RoutineMap* routines_;
  std::uint8_t page_;
};

}  // namespace

Outcome<std::vector<StackFrame>> WalkStack(const RegisterBlock& registers, Cpu processor,
                                           MemoryReader& memory, RoutineMap* routines,
                                           const StackWalkLimits& limits) {
  std::vector<StackFrame> frames;
  const std::uint16_t sp = TargetWordFromBytes(&registers[reg::kSP]);
  if (sp >= limits.top) return frames;
  // The stack words are read at once; the search ends at the top of RAM.
  const unsigned most = static_cast<unsigned>(limits.maxFrames) * (limits.maxPassedOver + 1) * 2;
  const unsigned count = std::min<unsigned>(most, (limits.top - sp + 1u) & ~1u);
  std::vector<std::uint8_t> stack(count);
  const std::uint8_t page = registers[reg::kPG];
  if (Done read = memory.Read({page, sp}, stack.data(), count); !read) return read.failure();

  Walker walker(registers, processor, memory, routines);
  std::uint16_t below = TargetWordFromBytes(&registers[reg::kPC]);
  int passedOver = 0;
  for (unsigned at = 0; at + 1 < count && static_cast<int>(frames.size()) < limits.maxFrames;
       at += 2) {
    const std::uint16_t word = static_cast<std::uint16_t>(stack[at] | stack[at + 1] << 8);
    std::optional<StackFrame> frame = walker.FrameFor(word, below);
    if (!frame) {
      if (++passedOver > limits.maxPassedOver) break;
      continue;
    }
    passedOver = 0;
    frame->slot = static_cast<std::uint16_t>(sp + at);
    below = frame->callSite.offset;
    frames.push_back(*frame);
  }
  return frames;
}

}  // namespace quarx
