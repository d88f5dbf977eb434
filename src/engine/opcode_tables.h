// The constant tables of the Z80/Z180 instruction decoder.
//
// Each opcode entry pairs a mnemonic text with the operand form that
// formats the rest of the instruction.  Where an opcode's operands never
// vary they are part of the mnemonic, after a TAB ("LD\t(BC),A"), and the
// form is FormNone.  The prefix bytes CB, DD, ED and FD are forms too, with
// an empty mnemonic.
//
// One set of tables serves both processors, which differ only where one of
// them has no instruction, and each entry says which of them runs it as it
// reads.  An opcode the Z180 defines (IN0, OUT0, TST, TSTIO, MLT, SLP, OTIM
// and its kin) reads as the Z180 runs it; on a Z80 these are undocumented
// forms of NOP, NEG or IM.  An opcode only the Z80 runs, which the Z180
// traps, reads as the Z80 runs it: the second encodings of LD (nn),HL,
// LD HL,(nn), NEG, RETN and IM, IN F,(C) and OUT (C),0, SLL, the halves of
// IX and IY, and the DD/FD CB forms that copy their result into a register.
// Every such opcode has the length the Z80 gives it, so a step plants its
// records where the CPU goes.  The decoder reads each opcode for one
// processor where it is told which (see Cpu).
#pragma once

#include <cstdint>

namespace quarx {

enum class OperandForm : std::uint8_t {
  FormNone,
  FormImm,
  FormAImm,
  FormReg,
  FormAReg,
  FormRegHigh,
  FormRegImm,
  FormRegReg,
  FormPair,
  FormHLPair,
  FormPairImm,
  FormStoreA,
  FormLoadA,
  FormStoreHL,
  FormLoadHL,
  FormStorePair,
  FormLoadPair,
  FormOutImm,
  FormInImm,
  FormIn0,
  FormOut0,
  FormRelative,
  FormCondRelative,
  FormJump,
  FormCondJump,
  FormCall,
  FormCondCall,
  FormReturn,
  FormCondReturn,
  FormSpecial,
  FormPrefixCB,
  FormPrefixIndex,
  FormPrefixED,
};

// Which processors run an opcode as its entry reads.
enum class Runs : std::uint8_t { kBoth, kZ80Only, kZ180Only };

struct OpcodeEntry {
  const char* mnemonic;
  OperandForm form;
  Runs runs = Runs::kBoth;
};

// Indexed by the first opcode byte.
extern const OpcodeEntry MainTable[256];
// ED 00 to ED 7F.
extern const OpcodeEntry EdTable[128];
// ED 80 to ED BB: the block and Z180 block I/O instructions, no operands.
// The Z180's own (OTIM, OTDM, OTIMR, OTDMR) are those below ED A0.
constexpr int kEdBlockFirst = 0x80;
constexpr int kEdBlockBothFirst = 0xA0;
constexpr int kEdBlockCount = 60;
extern const char* const EdBlockTable[kEdBlockCount];
// Indexed by the byte after CB shifted right by 3.
extern const char* const CbTable[32];

// Register letters by index 0-7; M (6) stands for the memory operand.
extern const char RegisterLetters[9];
// Register pairs, two characters each, by bits 5-4 of the opcode.
extern const char PairNames[9];
// Conditions, two characters each; the one-letter ones keep their blank.
extern const char ConditionNames[17];

constexpr const char* kUnknownMnemonic = "???";

}  // namespace quarx
