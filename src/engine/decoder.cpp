// The decoder proper: the operand forms and the prefix decoding.
#include "engine/decoder.h"

#include <cstring>

namespace quarx {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsUndefined(const char* mnemonic) {
  return *mnemonic == '\0' || std::strcmp(mnemonic, kUnknownMnemonic) == 0;
}

// Whether the Z180 runs a main-table opcode after DD or FD: only where IX
// or IY takes the place of HL or (HL), never with the halves of IX or IY.
bool Z180Indexes(std::uint8_t op) {
  switch (op) {
    case 0x09: case 0x19: case 0x21: case 0x22: case 0x23: case 0x29: case 0x2A: case 0x2B:
    case 0x34: case 0x35: case 0x36: case 0x39: case 0xCB: case 0xE1: case 0xE3: case 0xE5:
    case 0xE9: case 0xF9:
      return true;
    default: break;
  }
  const int high = (op >> 3) & 7, low = op & 7;
  if (op >= 0x40 && op < 0x80) return op != 0x76 && (high == 6) != (low == 6);
  if (op >= 0x80 && op < 0xC0) return low == 6;
  return false;
}
}  // namespace

void OperandText::Append(char c) {
  if (length_ < kSize - 1) {
    text_[length_++] = c;
    text_[length_] = '\0';
  }
}

void OperandText::Append(const char* text) {
  while (*text) Append(*text++);
}

void OperandText::AppendHex2(unsigned value) {
  Append(kHexDigits[(value >> 4) & 0xF]);
  Append(kHexDigits[value & 0xF]);
}

void OperandText::Advance() {
  length_ += static_cast<int>(strnlen(text_ + length_, kSize - 1 - length_));
  text_[length_] = '\0';
}

Status InstructionDecoder::Decode(TargetAddress address, const std::uint8_t* bytes,
                                  FollowMode follow, DecoderServices& services) {
  Follow = follow;
  DecodeAddress = address;
  std::memcpy(fetch_, bytes, MaxInstructionBytes);
  services_ = &services;
  status_ = 0;
  overrun_ = false;
  lastPrefixIndex_ = 0;
  Traps = false;
  targetBefore_ = BranchTarget;

  cursor_ = address;
  Opcode = NextByte();
  Mnemonic = MainTable[Opcode].mnemonic;
  IndexPrefix = 0;
  displacementFetched_ = false;
  Operands.Clear();
  RunForm(MainTable[Opcode].form);

  if (overrun_) {
    // The prefixes before the last one do nothing but take their bytes:
    // show them as one unknown instruction and let the next decode start at
    // the last prefix, where the whole instruction fits.
    Mnemonic = kUnknownMnemonic;
    Operands.Clear();
    BranchTarget = targetBefore_;
    status_ = 0;
    cursor_.offset = static_cast<std::uint16_t>(address.offset +
                                                 (lastPrefixIndex_ > 0 ? lastPrefixIndex_ : 1));
  }
  NextAddress = cursor_;
  return status_;
}

std::uint8_t InstructionDecoder::NextByte() {
  const int index = static_cast<std::uint16_t>(cursor_.offset - DecodeAddress.offset);
  if (index >= MaxInstructionBytes) {
    overrun_ = true;
    return 0;
  }
  cursor_.offset = static_cast<std::uint16_t>(cursor_.offset + 1);
  return fetch_[index];
}

std::uint16_t InstructionDecoder::NextWord() {
  const std::uint8_t low = NextByte();
  return static_cast<std::uint16_t>(low | NextByte() << 8);
}

const char* InstructionDecoder::HLName() const {
  return IndexPrefix == 0xDD ? "IX" : IndexPrefix == 0xFD ? "IY" : "HL";
}

// Register by index; 6 is the memory operand (HL), (IX+d) or (IY+d).
// Under an index prefix H and L name the halves of the index register
// (IXH, IYL), except where the instruction also has the memory operand
// (LD H,(IX+d)) or copies a DD CB result: halves is false for those.
void InstructionDecoder::AppendRegister(int index, bool halves) {
  if (index != 6) {
    if (halves && IndexPrefix != 0 && (index == 4 || index == 5)) Operands.Append(HLName());
    Operands.Append(RegisterLetters[index]);
    return;
  }
  Operands.Append('(');
  Operands.Append(HLName());
  if (IndexPrefix != 0) {
    if (!displacementFetched_) {
      displacement_ = static_cast<std::int8_t>(NextByte());
      displacementFetched_ = true;
    }
    const int value = displacement_;
    Operands.Append(value < 0 ? '-' : '+');
    Operands.AppendHex2(static_cast<unsigned>(value < 0 ? -value : value));
  }
  Operands.Append(')');
}

void InstructionDecoder::AppendPair() {
  const int pair = (Opcode >> 4) & 3;
  if (pair == 2) {
    Operands.Append(HLName());
    return;
  }
  Operands.Append(PairNames[2 * pair]);
  Operands.Append(PairNames[2 * pair + 1]);
}

void InstructionDecoder::AppendCondition(int condition) {
  Operands.Append(ConditionNames[2 * condition]);
  Operands.Append(ConditionNames[2 * condition + 1]);
}

void InstructionDecoder::AppendAddress(std::uint16_t value) {
  if (overrun_) return;
  services_->AppendAddress(TargetAddress{DecodeAddress.page, value}, Operands);
}

void InstructionDecoder::AppendMemory(std::uint16_t value) {
  Operands.Append('(');
  AppendAddress(value);
  Operands.Append(')');
}

// A port number: the next byte in parentheses.
void InstructionDecoder::AppendPort() {
  Operands.Append('(');
  Operands.AppendHex2(NextByte());
  Operands.Append(')');
}

void InstructionDecoder::AppendTarget(std::uint16_t target) {
  services_->AutoSymbol(TargetAddress{DecodeAddress.page, target});
  AppendAddress(target);
}

void InstructionDecoder::Relative() {
  const auto displacement = static_cast<std::int8_t>(NextByte());
  if (overrun_) return;
  const auto target = static_cast<std::uint16_t>(cursor_.offset + displacement);
  BranchTarget = target;
  AppendTarget(target);
}

void InstructionDecoder::Absolute() {
  const std::uint16_t target = NextWord();
  if (overrun_) return;
  BranchTarget = target;
  AppendTarget(target);
}

void InstructionDecoder::CallTarget() {
  const std::uint16_t target = NextWord();
  if (overrun_) return;
  if (Follow == FollowInto) BranchTarget = target;
  AppendTarget(target);
}

// A return goes where the word on top of the stack points.
void InstructionDecoder::ReturnTarget() {
  if (Follow == FollowNone || overrun_) return;
  std::uint16_t target = 0;
  const Status status =
      services_->ReadWord(TargetAddress{DecodeAddress.page, services_->RegisterWord(reg::kSP)},
                          target);
  if (status < 0) {
    status_ = status;
    return;
  }
  BranchTarget = target;
}

// EX (SP),HL; JP (HL); LD SP,HL, each with IX or IY under a prefix.
void InstructionDecoder::Special() {
  switch (Opcode) {
    case 0xE3:
      Operands.Append("(SP),");
      Operands.Append(HLName());
      break;
    case 0xE9:
      Operands.Append('(');
      Operands.Append(HLName());
      Operands.Append(')');
      if (Follow != FollowNone)
        BranchTarget = services_->RegisterWord(IndexPrefix == 0xDD   ? reg::kIX
                                               : IndexPrefix == 0xFD ? reg::kIY
                                                                     : reg::kHL);
      break;
    default:  // F9
      Operands.Append("SP,");
      Operands.Append(HLName());
      break;
  }
}

// CB op, or DD CB d op where the displacement comes before the opcode.
// Under a prefix the operation is always on (IX+d); a register field other
// than 6 names the register that also receives the result (RLC (IX+d),B),
// except for BIT, which writes nothing.
void InstructionDecoder::PrefixCB() {
  if (IndexPrefix != 0) {
    displacement_ = static_cast<std::int8_t>(NextByte());
    displacementFetched_ = true;
  }
  Opcode = NextByte();
  if (overrun_) return;
  // The Z180 has no SLL and no DD/FD CB form that copies into a register.
  const bool sll = Opcode >> 3 == 6;
  if (Processor == Cpu::kZ180 && (sll || (IndexPrefix != 0 && (Opcode & 7) != 6)))
    return Trap(Taken());
  Mnemonic = CbTable[Opcode >> 3];
  if (Opcode >= 0x40) {
    Operands.Append(kHexDigits[(Opcode >> 3) & 7]);
    Operands.Append(',');
  }
  const int low = Opcode & 7;
  if (IndexPrefix == 0) {
    AppendRegister(low);
    return;
  }
  AppendRegister(6);
  const bool isBit = Opcode >= 0x40 && Opcode < 0x80;
  if (low != 6 && !isBit) {
    Operands.Append(',');
    AppendRegister(low, false);
  }
}

// DD or FD: decode the next byte through the main table with IX or IY in
// place of HL.  A further DD or FD replaces the prefix.
void InstructionDecoder::PrefixIndex() {
  lastPrefixIndex_ = static_cast<std::uint16_t>(cursor_.offset - DecodeAddress.offset) - 1;
  IndexPrefix = Opcode;
  Opcode = NextByte();
  if (overrun_) return;
  if (Processor == Cpu::kZ180 && !Z180Indexes(static_cast<std::uint8_t>(Opcode))) {
    // A prefix before a prefix reads alone, so the next decode starts at
    // the instruction the second one begins.
    const bool prefix = MainTable[Opcode].form == OperandForm::FormPrefixIndex ||
                        MainTable[Opcode].form == OperandForm::FormPrefixED;
    return Trap(prefix ? Taken() - 1 : Taken());
  }
  Mnemonic = MainTable[Opcode].mnemonic;
  RunForm(MainTable[Opcode].form);
}

// ED instructions take no index prefix: one before ED has no effect on
// them, so they name HL as they would without it.
void InstructionDecoder::PrefixED() {
  IndexPrefix = 0;
  Opcode = NextByte();
  if (overrun_) return;
  const OpcodeEntry entry = EdEntry();
  const bool undefined = IsUndefined(entry.mnemonic);
  if (Processor == Cpu::kZ180 && (undefined || entry.runs == Runs::kZ80Only)) return Trap(Taken());
  Mnemonic = undefined ? kUnknownMnemonic : entry.mnemonic;
  RunForm(entry.form);
}

// The ED entry of Opcode as the processor read for runs it.  A Z80 runs
// the Z180's opcodes in ED 40-7F with NEG in bits 2-0 as NEG and ED 76 as
// IM 1; every other ED opcode it has no instruction for is a 2-byte NOP.
OpcodeEntry InstructionDecoder::EdEntry() const {
  OpcodeEntry entry{"", OperandForm::FormNone};
  if (Opcode < 0x80)
    entry = EdTable[Opcode];
  else if (Opcode < kEdBlockFirst + kEdBlockCount)
    entry = {EdBlockTable[Opcode - kEdBlockFirst], OperandForm::FormNone,
             Opcode < kEdBlockBothFirst ? Runs::kZ180Only : Runs::kBoth};
  if (Processor != Cpu::kZ80 || entry.runs != Runs::kZ180Only) return entry;
  if (Opcode >= 0x40 && Opcode < 0x80 && (Opcode & 0xC7) == 0x44) return EdTable[0x44];
  if (Opcode == 0x76) return EdTable[0x56];
  return {kUnknownMnemonic, OperandForm::FormNone};
}

// An opcode the processor traps on: nothing after it runs, so it has no
// operands and no branch target.
void InstructionDecoder::Trap(int length) {
  Mnemonic = kUnknownMnemonic;
  Operands.Clear();
  BranchTarget = targetBefore_;
  Traps = true;
  cursor_.offset = static_cast<std::uint16_t>(DecodeAddress.offset + length);
}

void InstructionDecoder::RunForm(OperandForm form) {
  using F = OperandForm;
  const int high = (Opcode >> 3) & 7, low = Opcode & 7;
  switch (form) {
    case F::FormNone: break;
    case F::FormImm: Operands.AppendHex2(NextByte()); break;
    case F::FormAImm: Operands.Append("A,"); Operands.AppendHex2(NextByte()); break;
    case F::FormReg: AppendRegister(low); break;
    case F::FormAReg: Operands.Append("A,"); AppendRegister(low); break;
    case F::FormRegHigh: AppendRegister(high); break;
    case F::FormRegImm:
      AppendRegister(high);
      Operands.Append(',');
      Operands.AppendHex2(NextByte());
      break;
    case F::FormRegReg: {
      const bool halves = high != 6 && low != 6;
      AppendRegister(high, halves);
      Operands.Append(',');
      AppendRegister(low, halves);
      break;
    }
    case F::FormPair: AppendPair(); break;
    case F::FormHLPair: Operands.Append(HLName()); Operands.Append(','); AppendPair(); break;
    case F::FormPairImm: AppendPair(); Operands.Append(','); AppendAddress(NextWord()); break;
    case F::FormStoreA: AppendMemory(NextWord()); Operands.Append(",A"); break;
    case F::FormLoadA: Operands.Append("A,"); AppendMemory(NextWord()); break;
    case F::FormStoreHL:
      AppendMemory(NextWord());
      Operands.Append(',');
      Operands.Append(HLName());
      break;
    case F::FormLoadHL:
      Operands.Append(HLName());
      Operands.Append(',');
      AppendMemory(NextWord());
      break;
    case F::FormStorePair: AppendMemory(NextWord()); Operands.Append(','); AppendPair(); break;
    case F::FormLoadPair: AppendPair(); Operands.Append(','); AppendMemory(NextWord()); break;
    case F::FormOutImm: AppendPort(); Operands.Append(",A"); break;
    case F::FormInImm: Operands.Append("A,"); AppendPort(); break;
    case F::FormIn0:
      // Register field 6 reads the port for the flags only.
      if (high == 6)
        Operands.Append('F');
      else
        AppendRegister(high);
      Operands.Append(',');
      AppendPort();
      break;
    case F::FormOut0: AppendPort(); Operands.Append(','); AppendRegister(high); break;
    case F::FormRelative: Relative(); break;
    case F::FormCondRelative:
      AppendCondition((Opcode >> 3) & 3);
      Operands.Append(',');
      Relative();
      break;
    case F::FormJump: Absolute(); break;
    case F::FormCondJump: AppendCondition(high); Operands.Append(','); Absolute(); break;
    case F::FormCall: CallTarget(); break;
    case F::FormCondCall: AppendCondition(high); Operands.Append(','); CallTarget(); break;
    case F::FormReturn: ReturnTarget(); break;
    case F::FormCondReturn: AppendCondition(high); ReturnTarget(); break;
    case F::FormSpecial: Special(); break;
    case F::FormPrefixCB: PrefixCB(); break;
    case F::FormPrefixIndex: PrefixIndex(); break;
    case F::FormPrefixED: PrefixED(); break;
  }
}

}  // namespace quarx
