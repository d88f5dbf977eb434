// The decoder proper: the operand forms and the prefix decoding.
#include "z80/decoder.h"

#include <cstring>

namespace quarx {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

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
  const std::optional<std::uint16_t> targetBefore = BranchTarget;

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
    BranchTarget = targetBefore;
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
  Mnemonic = MainTable[Opcode].mnemonic;
  RunForm(MainTable[Opcode].form);
}

// ED instructions take no index prefix: one before ED has no effect on
// them, so they name HL as they would without it.
void InstructionDecoder::PrefixED() {
  IndexPrefix = 0;
  Opcode = NextByte();
  if (overrun_) return;
  if (Opcode < 0x80) {
    Mnemonic = EdTable[Opcode].mnemonic;
    RunForm(EdTable[Opcode].form);
  } else if (Opcode < kEdBlockFirst + kEdBlockCount) {
    Mnemonic = EdBlockTable[Opcode - kEdBlockFirst];
  } else {
    Mnemonic = "";
  }
  if (*Mnemonic == '\0') Mnemonic = kUnknownMnemonic;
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
