// Opcode data of the decoder: the main, ED, ED block and CB tables and the
// register, pair and condition names.  Data only; decoder.cpp reads it.
#include "engine/opcode_tables.h"

namespace quarx {

namespace {
using F = OperandForm;
// Short names that keep the table rows narrow. The form stands for where an instruction has its
// operands: RegHigh goes with a register in bits 3 to 5, so 3C (00 111 100) is INC A, while Reg
// and AReg go with one in bits 0 to 2. AReg is used where Z80 syntax names A first, as in ADD A,B
// against SUB B.
constexpr F None = F::FormNone, Imm = F::FormImm, AImm = F::FormAImm, Reg = F::FormReg,
            AReg = F::FormAReg, RegHigh = F::FormRegHigh, RegImm = F::FormRegImm,
            RegReg = F::FormRegReg, Pair = F::FormPair, HLPair = F::FormHLPair,
            PairImm = F::FormPairImm, StoreA = F::FormStoreA, LoadA = F::FormLoadA,
            StoreHL = F::FormStoreHL, LoadHL = F::FormLoadHL, StorePair = F::FormStorePair,
            LoadPair = F::FormLoadPair, OutImm = F::FormOutImm, InImm = F::FormInImm,
            In0 = F::FormIn0, Out0 = F::FormOut0, Rel = F::FormRelative,
            CondRel = F::FormCondRelative, Jump = F::FormJump, CondJump = F::FormCondJump,
            Call = F::FormCall, CondCall = F::FormCondCall, Ret = F::FormReturn,
            CondRet = F::FormCondReturn, Special = F::FormSpecial, PrefixCB = F::FormPrefixCB,
            PrefixIndex = F::FormPrefixIndex, PrefixED = F::FormPrefixED;
// Marks for entries tied to one processor, such as MLT for the Z180 or the repeated NEG at ED 54
// for the Z80. An entry that names neither keeps the default of OpcodeEntry.
constexpr Runs Z80 = Runs::kZ80Only, Z180 = Runs::kZ180Only;
// Fills the holes of EdTable. MainTable needs none, since each of its 256 bytes is an instruction
// or a prefix.
constexpr OpcodeEntry Unknown{kUnknownMnemonic, None};
// One entry serves a whole column of EdTable because the register is in the opcode: ED 38 has 7 in
// bits 3 to 5, which makes it IN0 on A.
constexpr OpcodeEntry In0Z180{"IN0", In0, Z180}, Out0Z180{"OUT0", Out0, Z180},
    TstZ180{"TST", RegHigh, Z180};
}  // namespace

// Indexed by the first opcode byte, so the position of an entry is its meaning and none may be
// added or dropped. A tab parts the mnemonic from operands that are written out, and such entries
// have the form None. PUSH AF and POP AF are written out because their pair code, 3, means SP in
// PairNames. The prefixes CB, DD, ED and FD have an empty mnemonic, as the instruction's name
// depends on the bytes after them.
const OpcodeEntry MainTable[256] = {
    // 00-0F
    {"NOP", None}, {"LD", PairImm}, {"LD\t(BC),A", None}, {"INC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"RLCA", None},
    {"EX\tAF,AF'", None}, {"ADD", HLPair}, {"LD\tA,(BC)", None}, {"DEC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"RRCA", None},
    // 10-1F
    {"DJNZ", Rel}, {"LD", PairImm}, {"LD\t(DE),A", None}, {"INC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"RLA", None},
    {"JR", Rel}, {"ADD", HLPair}, {"LD\tA,(DE)", None}, {"DEC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"RRA", None},
    // 20-2F
    {"JR", CondRel}, {"LD", PairImm}, {"LD", StoreHL}, {"INC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"DAA", None},
    {"JR", CondRel}, {"ADD", HLPair}, {"LD", LoadHL}, {"DEC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"CPL", None},
    // 30-3F
    {"JR", CondRel}, {"LD", PairImm}, {"LD", StoreA}, {"INC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"SCF", None},
    {"JR", CondRel}, {"ADD", HLPair}, {"LD", LoadA}, {"DEC", Pair},
    {"INC", RegHigh}, {"DEC", RegHigh}, {"LD", RegImm}, {"CCF", None},
    // 40-7F: LD r,r' (76 is HALT)
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"HALT", None}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg}, {"LD", RegReg},
    // 80-BF: arithmetic and logic on A
    {"ADD", AReg}, {"ADD", AReg}, {"ADD", AReg}, {"ADD", AReg},
    {"ADD", AReg}, {"ADD", AReg}, {"ADD", AReg}, {"ADD", AReg},
    {"ADC", AReg}, {"ADC", AReg}, {"ADC", AReg}, {"ADC", AReg},
    {"ADC", AReg}, {"ADC", AReg}, {"ADC", AReg}, {"ADC", AReg},
    {"SUB", Reg}, {"SUB", Reg}, {"SUB", Reg}, {"SUB", Reg},
    {"SUB", Reg}, {"SUB", Reg}, {"SUB", Reg}, {"SUB", Reg},
    {"SBC", AReg}, {"SBC", AReg}, {"SBC", AReg}, {"SBC", AReg},
    {"SBC", AReg}, {"SBC", AReg}, {"SBC", AReg}, {"SBC", AReg},
    {"AND", Reg}, {"AND", Reg}, {"AND", Reg}, {"AND", Reg},
    {"AND", Reg}, {"AND", Reg}, {"AND", Reg}, {"AND", Reg},
    {"XOR", Reg}, {"XOR", Reg}, {"XOR", Reg}, {"XOR", Reg},
    {"XOR", Reg}, {"XOR", Reg}, {"XOR", Reg}, {"XOR", Reg},
    {"OR", Reg}, {"OR", Reg}, {"OR", Reg}, {"OR", Reg},
    {"OR", Reg}, {"OR", Reg}, {"OR", Reg}, {"OR", Reg},
    {"CP", Reg}, {"CP", Reg}, {"CP", Reg}, {"CP", Reg},
    {"CP", Reg}, {"CP", Reg}, {"CP", Reg}, {"CP", Reg},
    // C0-CF
    {"RET", CondRet}, {"POP", Pair}, {"JP", CondJump}, {"JP", Jump},
    {"CALL", CondCall}, {"PUSH", Pair}, {"ADD", AImm}, {"RST\t0", None},
    {"RET", CondRet}, {"RET", Ret}, {"JP", CondJump}, {"", PrefixCB},
    {"CALL", CondCall}, {"CALL", Call}, {"ADC", AImm}, {"RST\t8", None},
    // D0-DF
    {"RET", CondRet}, {"POP", Pair}, {"JP", CondJump}, {"OUT", OutImm},
    {"CALL", CondCall}, {"PUSH", Pair}, {"SUB", Imm}, {"RST\t10H", None},
    {"RET", CondRet}, {"EXX", None}, {"JP", CondJump}, {"IN", InImm},
    {"CALL", CondCall}, {"", PrefixIndex}, {"SBC", AImm}, {"RST\t18H", None},
    // E0-EF
    {"RET", CondRet}, {"POP", Pair}, {"JP", CondJump}, {"EX", Special},
    {"CALL", CondCall}, {"PUSH", Pair}, {"AND", Imm}, {"RST\t20H", None},
    {"RET", CondRet}, {"JP", Special}, {"JP", CondJump}, {"EX\tDE,HL", None},
    {"CALL", CondCall}, {"", PrefixED}, {"XOR", Imm}, {"RST\t28H", None},
    // F0-FF
    {"RET", CondRet}, {"POP\tAF", None}, {"JP", CondJump}, {"DI", None},
    {"CALL", CondCall}, {"PUSH\tAF", None}, {"OR", Imm}, {"RST\t30H", None},
    {"RET", CondRet}, {"LD", Special}, {"JP", CondJump}, {"EI", None},
    {"CALL", CondCall}, {"", PrefixIndex}, {"CP", Imm}, {"RST\t38H", None},
};

// Indexed by the byte after ED, for 00 to 7F only; the block instructions from ED 80 are in
// EdBlockTable. Each slot holds a single entry with a single processor mark. RETN and RETI have
// the same form as RET, so the form is enough to recognise a return. ED 63 and ED 6B repeat the
// main opcodes 22 and 2A and share their forms, StoreHL and LoadHL.
const OpcodeEntry EdTable[128] = {
    // ED 00-3F: Z180 IN0, OUT0 and TST r.  ED 30 n reads the port for the
    // flags only; ED 31 is no instruction.
    In0Z180, Out0Z180, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    In0Z180, Out0Z180, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    In0Z180, Out0Z180, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    In0Z180, Out0Z180, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    In0Z180, Out0Z180, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    In0Z180, Out0Z180, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    In0Z180, Unknown, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    In0Z180, Out0Z180, Unknown, Unknown, TstZ180, Unknown, Unknown, Unknown,
    // ED 40-4F
    {"IN\tB,(C)", None}, {"OUT\t(C),B", None}, {"SBC", HLPair}, {"LD", StorePair},
    {"NEG", None}, {"RETN", Ret}, {"IM\t0", None}, {"LD\tI,A", None},
    {"IN\tC,(C)", None}, {"OUT\t(C),C", None}, {"ADC", HLPair}, {"LD", LoadPair},
    // LD R,A and LD A,R are documented instructions of both processors:
    // shown as what they are, never as unknown bytes.
    {"MLT", Pair, Z180}, {"RETI", Ret}, {"IM\t0", None, Z80}, {"LD\tR,A", None},
    // ED 50-5F
    {"IN\tD,(C)", None}, {"OUT\t(C),D", None}, {"SBC", HLPair}, {"LD", StorePair},
    {"NEG", None, Z80}, {"RETN", Ret, Z80}, {"IM\t1", None}, {"LD\tA,I", None},
    {"IN\tE,(C)", None}, {"OUT\t(C),E", None}, {"ADC", HLPair}, {"LD", LoadPair},
    {"MLT", Pair, Z180}, {"RETN", Ret, Z80}, {"IM\t2", None}, {"LD\tA,R", None},
    // ED 60-6F
    {"IN\tH,(C)", None}, {"OUT\t(C),H", None}, {"SBC", HLPair}, {"LD", StoreHL, Z80},
    {"TST", Imm, Z180}, {"RETN", Ret, Z80}, {"IM\t0", None, Z80}, {"RRD", None},
    {"IN\tL,(C)", None}, {"OUT\t(C),L", None}, {"ADC", HLPair}, {"LD", LoadHL, Z80},
    {"MLT", Pair, Z180}, {"RETN", Ret, Z80}, {"IM\t0", None, Z80}, {"RLD", None},
    // ED 70-7F; ED 77 and ED 7F do nothing
    {"IN\tF,(C)", None, Z80}, {"OUT\t(C),0", None, Z80}, {"SBC", HLPair}, {"LD", StorePair},
    {"TSTIO", Imm, Z180}, {"RETN", Ret, Z80}, {"SLP", None, Z180}, Unknown,
    {"IN\tA,(C)", None}, {"OUT\t(C),A", None}, {"ADC", HLPair}, {"LD", LoadPair},
    {"MLT", Pair, Z180}, {"RETN", Ret, Z80}, {"IM\t2", None, Z80}, Unknown,
};

// Indexed by the byte after ED less 80 hex: LDIR, ED B0, is at 30 hex, or 48. There are 60 names,
// ending at ED BB; a larger kEdBlockCount would leave null pointers behind them. Bit 4 of the
// opcode makes the repeating kind (LDI A0, LDIR B0) and bit 3 the decrementing one (LDD A8). These
// instructions take no operands, so a bare name is enough.
const char* const EdBlockTable[kEdBlockCount] = {
    // ED 80-8F
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, "OTIM",
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic,
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, "OTDM",
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic,
    // ED 90-9F
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, "OTIMR",
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic,
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, "OTDMR",
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic,
    // ED A0-AF
    "LDI", "CPI", "INI", "OUTI",
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic,
    "LDD", "CPD", "IND", "OUTD",
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic,
    // ED B0-BB
    "LDIR", "CPIR", "INIR", "OTIR",
    kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic, kUnknownMnemonic,
    "LDDR", "CPDR", "INDR", "OTDR",
};

// Indexed by the byte after CB shifted right by 3, as the low three bits select the register. From
// index 8 on, the low three bits of the index are the bit number: CB 7E gives index 15, BIT with
// bit 7, and register code 6, the byte at (HL).
const char* const CbTable[32] = {
    "RLC", "RRC", "RL",  "RR",  "SLA", "SRA", "SLL", "SRL",
    "BIT", "BIT", "BIT", "BIT", "BIT", "BIT", "BIT",            "BIT",
    "RES", "RES", "RES", "RES", "RES", "RES", "RES",            "RES",
    "SET", "SET", "SET", "SET", "SET", "SET", "SET",            "SET",
};

// Indexed by the three-bit register code of an opcode. Code 6 is no register but the memory byte
// at HL, for which M stands here. In 47 (01 000 111) the codes are 0 and 7, giving LD B,A.
const char RegisterLetters[9] = "BCDEHLMA";
// Two characters a pair, starting at twice the pair code, with no NUL between them: code 2 starts
// at 4 and is HL. Exactly two characters have to be taken.
const char PairNames[9] = "BCDEHLSP";
// Two characters a condition, the short ones filled with a blank, starting at twice the condition
// code: CA (11 001 010) has code 1, so Z at 2. The conditional JR opcodes 20 to 38 know only the
// first four, and bit 5 is no part of their code: 38 means code 3, C, not 7.
const char ConditionNames[17] = "NZZ NCC POPEP M ";

}  // namespace quarx
