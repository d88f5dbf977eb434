// The decoder on byte buffers: texts and lengths of the instruction
// families, prefix handling and the branch targets of each follow mode.
#include <gtest/gtest.h>

#include "fake_services.h"

namespace quarx::test {
namespace {

struct TextCase {
  std::vector<std::uint8_t> bytes;
  const char* mnemonic;
  const char* operands;
  int length;
};

class DecoderTest : public ::testing::Test {
 protected:
  Decoded Run(std::vector<std::uint8_t> bytes, std::uint16_t at = 0x0100,
              FollowMode follow = FollowNone) {
    return DecodeBytes(decoder, services, std::move(bytes), at, follow);
  }
  template <std::size_t N>
  void ExpectTexts(const TextCase (&cases)[N]) {
    for (const TextCase& c : cases) {
      const Decoded d = Run(c.bytes);
      const std::string bytes = "bytes " + ::testing::PrintToString(c.bytes);
      EXPECT_EQ(d.mnemonic, c.mnemonic) << bytes;
      EXPECT_EQ(d.operands, c.operands) << bytes;
      EXPECT_EQ(d.length, c.length) << bytes;
    }
  }
  InstructionDecoder decoder;
  FakeServices services;
};

TEST_F(DecoderTest, TextsAndLengths) {
  const TextCase cases[] = {
      {{0x00}, "NOP", "", 1},
      {{0x02}, "LD\t(BC),A", "", 1},
      {{0xDD, 0x21, 0x34, 0x12}, "LD", "IX,1234", 4},
      {{0xFD, 0xE9}, "JP", "(IY)", 2},
      {{0xDD, 0x36, 0xFE, 0x55}, "LD", "(IX-02),55", 4},
      {{0xFD, 0x36, 0x80, 0x01}, "LD", "(IY-80),01", 4},
      {{0xDD, 0x34, 0x00}, "INC", "(IX+00)", 3},
      {{0xDD, 0x66, 0x7F}, "LD", "H,(IX+7F)", 3},
      {{0xFD, 0x75, 0x03}, "LD", "(IY+03),L", 3},
      {{0xDD, 0xCB, 0x05, 0x7E}, "BIT", "7,(IX+05)", 4},
      {{0xDD, 0xCB, 0x05, 0x46}, "BIT", "0,(IX+05)", 4},
      {{0xFD, 0xCB, 0xFE, 0xC6}, "SET", "0,(IY-02)", 4},
      {{0xCB, 0x06}, "RLC", "(HL)", 2},
      {{0xCB, 0xFF}, "SET", "7,A", 2},
      {{0x28, 0x05}, "JR", "Z ,0107", 2},
      {{0xCA, 0x00, 0x01}, "JP", "Z ,0100", 3},
      {{0xF4, 0x34, 0x12}, "CALL", "P ,1234", 3},
      {{0xF8}, "RET", "M ", 1},
      {{0xED, 0x4F}, "LD\tR,A", "", 2},
      {{0xED, 0x5F}, "LD\tA,R", "", 2},
      {{0xED, 0xC0}, "???", "", 2},
      {{0xED, 0xBC}, "???", "", 2},
      {{0xED, 0x83}, "OTIM", "", 2},
      {{0xED, 0xBB}, "OTDR", "", 2},
      {{0xED, 0x76}, "SLP", "", 2},
      {{0xED, 0x64, 0x12}, "TST", "12", 3},
      {{0xED, 0x74, 0x12}, "TSTIO", "12", 3},
      {{0xED, 0x38, 0x12}, "IN0", "A,(12)", 3},
      {{0xED, 0x39, 0x12}, "OUT0", "(12),A", 3},
      {{0xED, 0x34}, "TST", "(HL)", 2},
      {{0xED, 0x6C}, "MLT", "HL", 2},
      {{0xED, 0x43, 0x34, 0x12}, "LD", "(1234),BC", 4},
      {{0xED, 0x7B, 0x34, 0x12}, "LD", "SP,(1234)", 4},
      {{0xED, 0x6A}, "ADC", "HL,HL", 2},
      {{0xDD, 0xDD, 0x21, 0x00, 0x00}, "LD", "IX,0000", 5},
      {{0xDD, 0xFD, 0x21, 0x00, 0x00}, "LD", "IY,0000", 5},
      {{0xDD, 0x00}, "NOP", "", 2},
      {{0xFD, 0xEB}, "EX\tDE,HL", "", 2},
      {{0xDD, 0xED, 0x42}, "SBC", "HL,BC", 3},
      {{0xDD, 0x29}, "ADD", "IX,IX", 2},
      {{0xFD, 0x2A, 0x34, 0x12}, "LD", "IY,(1234)", 4},
      {{0xDD, 0xE3}, "EX", "(SP),IX", 2},
      {{0xFD, 0xF9}, "LD", "SP,IY", 2},
      {{0xDB, 0x12}, "IN", "A,(12)", 2},
      {{0xD3, 0x34}, "OUT", "(34),A", 2},
      {{0x3A, 0x34, 0x12}, "LD", "A,(1234)", 3},
      {{0x32, 0x34, 0x12}, "LD", "(1234),A", 3},
      {{0xFF}, "RST\t38H", "", 1},
  };
  ExpectTexts(cases);
}

// What the Z80 runs where the Z180 has no instruction, with the Z80's
// length; and what stays the Z180's where the Z180 has one.
TEST_F(DecoderTest, OpcodesOnlyOneProcessorRuns) {
  const TextCase cases[] = {
      // DD/FD CB d op: the operation is on memory, the register takes a copy.
      {{0xDD, 0xCB, 0x12, 0x00}, "RLC", "(IX+12),B", 4},
      {{0xFD, 0xCB, 0xFE, 0x87}, "RES", "0,(IY-02),A", 4},
      {{0xDD, 0xCB, 0x12, 0xFC}, "SET", "7,(IX+12),H", 4},
      {{0xDD, 0xCB, 0x12, 0x45}, "BIT", "0,(IX+12)", 4},  // BIT writes nothing
      {{0xDD, 0xCB, 0x12, 0x31}, "SLL", "(IX+12),C", 4},
      {{0xDD, 0xCB, 0x05, 0x36}, "SLL", "(IX+05)", 4},
      {{0xCB, 0x37}, "SLL", "A", 2},
      // The halves of IX and IY, but H and L beside the memory operand.
      {{0xDD, 0x26, 0x12}, "LD", "IXH,12", 3},
      {{0xFD, 0x2D}, "DEC", "IYL", 2},
      {{0xDD, 0x65}, "LD", "IXH,IXL", 2},
      {{0xFD, 0x7C}, "LD", "A,IYH", 2},
      {{0xDD, 0x84}, "ADD", "A,IXH", 2},
      {{0xFD, 0xBD}, "CP", "IYL", 2},
      {{0xDD, 0x74, 0x05}, "LD", "(IX+05),H", 3},
      {{0xDD, 0x6E, 0x05}, "LD", "L,(IX+05)", 3},
      // Second encodings in the ED table.
      {{0xED, 0x63, 0x34, 0x12}, "LD", "(1234),HL", 4},
      {{0xED, 0x6B, 0x34, 0x12}, "LD", "HL,(1234)", 4},
      {{0xDD, 0xED, 0x63, 0x34, 0x12}, "LD", "(1234),HL", 5},  // the prefix does nothing
      {{0xED, 0x54}, "NEG", "", 2},
      {{0xED, 0x7D}, "RETN", "", 2},
      {{0xED, 0x4E}, "IM\t0", "", 2},
      {{0xED, 0x7E}, "IM\t2", "", 2},
      {{0xED, 0x70}, "IN\tF,(C)", "", 2},
      {{0xED, 0x71}, "OUT\t(C),0", "", 2},
      {{0xED, 0x77}, "???", "", 2},
      // The Z180's own, and its port read for the flags alone.
      {{0xED, 0x4C}, "MLT", "BC", 2},
      {{0xED, 0x30, 0x12}, "IN0", "F,(12)", 3},
      {{0xED, 0x31, 0x12}, "???", "", 2},
  };
  ExpectTexts(cases);
}

// Where the processors differ, reading for one of them shows what it runs.
// A Z80 runs the Z180's opcodes as NEG, IM 1 or a 2-byte NOP; a Z180 traps
// the Z80's undocumented forms and every other undefined opcode, which read
// as "???" with the bytes it fetched before the trap.
TEST_F(DecoderTest, EachProcessorReadsOpcodesAsItRunsThem) {
  struct Reading {
    const char* mnemonic;
    const char* operands;
    int length;
    bool traps;
  };
  const struct {
    std::vector<std::uint8_t> bytes;
    Reading z80, z180;
  } cases[] = {
      // The Z180's own.
      {{0xED, 0x4C}, {"NEG", "", 2, false}, {"MLT", "BC", 2, false}},
      {{0xED, 0x7C}, {"NEG", "", 2, false}, {"MLT", "SP", 2, false}},
      {{0xED, 0x64, 0x12}, {"NEG", "", 2, false}, {"TST", "12", 3, false}},
      {{0xED, 0x74, 0x12}, {"NEG", "", 2, false}, {"TSTIO", "12", 3, false}},
      {{0xED, 0x76}, {"IM\t1", "", 2, false}, {"SLP", "", 2, false}},
      {{0xED, 0x38, 0x12}, {"???", "", 2, false}, {"IN0", "A,(12)", 3, false}},
      {{0xED, 0x30, 0x12}, {"???", "", 2, false}, {"IN0", "F,(12)", 3, false}},
      {{0xED, 0x39, 0x12}, {"???", "", 2, false}, {"OUT0", "(12),A", 3, false}},
      {{0xED, 0x34}, {"???", "", 2, false}, {"TST", "(HL)", 2, false}},
      {{0xED, 0x83}, {"???", "", 2, false}, {"OTIM", "", 2, false}},
      {{0xED, 0x9B}, {"???", "", 2, false}, {"OTDMR", "", 2, false}},
      // The Z80's undocumented forms and undefined opcodes.
      {{0xED, 0x63, 0x34, 0x12}, {"LD", "(1234),HL", 4, false}, {"???", "", 2, true}},
      {{0xED, 0x6B, 0x34, 0x12}, {"LD", "HL,(1234)", 4, false}, {"???", "", 2, true}},
      {{0xED, 0x54}, {"NEG", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x7D}, {"RETN", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x4E}, {"IM\t0", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x7E}, {"IM\t2", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x70}, {"IN\tF,(C)", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x71}, {"OUT\t(C),0", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x77}, {"???", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x31, 0x12}, {"???", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0x82}, {"???", "", 2, false}, {"???", "", 2, true}},
      {{0xED, 0xC0}, {"???", "", 2, false}, {"???", "", 2, true}},
      {{0xCB, 0x37}, {"SLL", "A", 2, false}, {"???", "", 2, true}},
      {{0xDD, 0xCB, 0x12, 0x00}, {"RLC", "(IX+12),B", 4, false}, {"???", "", 4, true}},
      {{0xFD, 0xCB, 0x12, 0x45}, {"BIT", "0,(IY+12)", 4, false}, {"???", "", 4, true}},
      {{0xDD, 0xCB, 0x12, 0x36}, {"SLL", "(IX+12)", 4, false}, {"???", "", 4, true}},
      {{0xDD, 0x26, 0x12}, {"LD", "IXH,12", 3, false}, {"???", "", 2, true}},
      {{0xFD, 0x7C}, {"LD", "A,IYH", 2, false}, {"???", "", 2, true}},
      {{0xDD, 0x00}, {"NOP", "", 2, false}, {"???", "", 2, true}},
      {{0xFD, 0x76}, {"HALT", "", 2, false}, {"???", "", 2, true}},
      {{0xDD, 0xC3, 0x34, 0x12}, {"JP", "1234", 4, false}, {"???", "", 2, true}},
      // A prefix before a prefix: the Z180 traps on the second one.
      {{0xDD, 0xFD, 0x21, 0x00, 0x00}, {"LD", "IY,0000", 5, false}, {"???", "", 1, true}},
      {{0xDD, 0xED, 0x42}, {"SBC", "HL,BC", 3, false}, {"???", "", 1, true}},
      // What both run alike.
      {{0xED, 0x44}, {"NEG", "", 2, false}, {"NEG", "", 2, false}},
      {{0xED, 0x4D}, {"RETI", "", 2, false}, {"RETI", "", 2, false}},
      {{0xED, 0x5F}, {"LD\tA,R", "", 2, false}, {"LD\tA,R", "", 2, false}},
      {{0xED, 0xB0}, {"LDIR", "", 2, false}, {"LDIR", "", 2, false}},
      {{0xCB, 0x3F}, {"SRL", "A", 2, false}, {"SRL", "A", 2, false}},
      {{0xDD, 0xCB, 0x12, 0xC6}, {"SET", "0,(IX+12)", 4, false}, {"SET", "0,(IX+12)", 4, false}},
      {{0xDD, 0x66, 0x05}, {"LD", "H,(IX+05)", 3, false}, {"LD", "H,(IX+05)", 3, false}},
      {{0xFD, 0x86, 0xFE}, {"ADD", "A,(IY-02)", 3, false}, {"ADD", "A,(IY-02)", 3, false}},
      {{0xDD, 0x21, 0x34, 0x12}, {"LD", "IX,1234", 4, false}, {"LD", "IX,1234", 4, false}},
      {{0xFD, 0xE9}, {"JP", "(IY)", 2, false}, {"JP", "(IY)", 2, false}},
  };
  for (const auto& c : cases) {
    for (const Cpu cpu : {Cpu::kZ80, Cpu::kZ180}) {
      const Reading& want = cpu == Cpu::kZ80 ? c.z80 : c.z180;
      decoder.Processor = cpu;
      const Decoded d = Run(c.bytes);
      const std::string where = ::testing::PrintToString(c.bytes) + " for " + CpuName(cpu);
      EXPECT_EQ(d.mnemonic, want.mnemonic) << where;
      EXPECT_EQ(d.operands, want.operands) << where;
      EXPECT_EQ(d.length, want.length) << where;
      EXPECT_EQ(decoder.Traps, want.traps) << where;
    }
  }
}

// A trapped instruction has no branch target and offers no label, and
// reading for either processor never traps.
TEST_F(DecoderTest, TrappedBranchesGoNowhere) {
  decoder.Processor = Cpu::kZ180;
  decoder.BranchTarget.reset();
  Run({0xDD, 0xC3, 0x34, 0x12}, 0x0100, FollowInto);
  EXPECT_TRUE(decoder.Traps);
  EXPECT_EQ(decoder.BranchTarget, std::nullopt);
  EXPECT_TRUE(services.autoSymbols.empty());
  decoder.Processor = Cpu::kEither;
  for (const auto& bytes : std::vector<std::vector<std::uint8_t>>{
           {0xED, 0x63, 0x34, 0x12}, {0xED, 0xC0}, {0xCB, 0x37}, {0xDD, 0x00}}) {
    Run(bytes);
    EXPECT_FALSE(decoder.Traps) << ::testing::PrintToString(bytes);
  }
}

TEST_F(DecoderTest, RelativeTargets) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint16_t at, target;
  } cases[] = {
      {{0x18, 0xFE}, 0x0100, 0x0100},  // JR to itself
      {{0x10, 0x80}, 0x0100, 0x0082},  // DJNZ, farthest back
      {{0x10, 0x7F}, 0x0100, 0x0181},  // DJNZ, farthest forward
      {{0x38, 0x10}, 0xFFF0, 0x0002},  // wraps past 0xFFFF
  };
  for (const Case& c : cases) {
    decoder.BranchTarget.reset();
    Run(c.bytes, c.at);
    EXPECT_EQ(decoder.BranchTarget, c.target);
    ASSERT_FALSE(services.autoSymbols.empty());
    EXPECT_EQ(services.autoSymbols.back().offset, c.target);
  }
}

TEST_F(DecoderTest, JumpsSetTheTargetInEveryMode) {
  for (FollowMode mode : {FollowNone, FollowInto, FollowOver}) {
    decoder.BranchTarget.reset();
    Run({0xC3, 0x34, 0x12}, 0x0100, mode);
    EXPECT_EQ(decoder.BranchTarget, 0x1234);
  }
}

TEST_F(DecoderTest, CallsAreFollowedOnlyWhenSteppingInto) {
  const struct {
    FollowMode mode;
    std::optional<std::uint16_t> target;
  } cases[] = {{FollowNone, std::nullopt}, {FollowInto, 0x1234}, {FollowOver, std::nullopt}};
  for (const auto& c : cases) {
    for (std::uint8_t op : {0xCD, 0xDC}) {
      decoder.BranchTarget.reset();
      services.autoSymbols.clear();
      Run({op, 0x34, 0x12}, 0x0100, c.mode);
      EXPECT_EQ(decoder.BranchTarget, c.target) << int(op) << " mode " << int(c.mode);
      ASSERT_EQ(services.autoSymbols.size(), 1u);  // printed, so offered in every mode
    }
  }
}

TEST_F(DecoderTest, ReturnsReadTheStackUnlessOnlyDisplaying) {
  services.SetRegisterWord(reg::kSP, 0x8000);
  services.memory[0x8000] = 0x78;
  services.memory[0x8001] = 0x56;
  const std::vector<std::vector<std::uint8_t>> returns = {
      {0xC9}, {0xC0}, {0xED, 0x4D}, {0xED, 0x45}, {0xED, 0x55}, {0xED, 0x7D}};
  for (const auto& bytes : returns) {
    for (FollowMode mode : {FollowNone, FollowInto, FollowOver}) {
      decoder.BranchTarget.reset();
      services.stackReads = 0;
      const Decoded d = Run(bytes, 0x0100, mode);
      EXPECT_EQ(d.status, 0);
      EXPECT_EQ(services.stackReads, mode == FollowNone ? 0 : 1);
      EXPECT_EQ(decoder.BranchTarget, mode == FollowNone ? std::nullopt : std::optional<std::uint16_t>(0x5678));
    }
  }
}

TEST_F(DecoderTest, FailedStackReadIsTheDecodeStatus) {
  services.readError = err::kNoResponse;
  const Decoded d = Run({0xD8}, 0x0100, FollowOver);
  EXPECT_EQ(d.status, err::kNoResponse);
  EXPECT_EQ(d.operands, "C ");
  EXPECT_EQ(d.length, 1);
}

TEST_F(DecoderTest, JumpRegisterTargets) {
  services.SetRegisterWord(reg::kHL, 0x1111);
  services.SetRegisterWord(reg::kIX, 0x2222);
  services.SetRegisterWord(reg::kIY, 0x3333);
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint16_t target;
  } cases[] = {{{0xE9}, 0x1111}, {{0xDD, 0xE9}, 0x2222}, {{0xFD, 0xE9}, 0x3333}};
  for (const auto& c : cases) {
    decoder.BranchTarget.reset();
    Run(c.bytes, 0x0100, FollowNone);
    EXPECT_EQ(decoder.BranchTarget, std::nullopt);
    Run(c.bytes, 0x0100, FollowInto);
    EXPECT_EQ(decoder.BranchTarget, c.target);
  }
}

TEST_F(DecoderTest, RstHaltAndBlocksComputeNoTarget) {
  for (const auto& bytes : std::vector<std::vector<std::uint8_t>>{{0xFF}, {0x76}, {0xED, 0xB0}}) {
    decoder.BranchTarget.reset();
    Run(bytes, 0x0100, FollowInto);
    EXPECT_EQ(decoder.BranchTarget, std::nullopt);
  }
}

// Only five bytes are fetched.  A chain of index prefixes too long for them
// ends the decode before its last prefix, so the next decode starts there
// and sees the whole instruction.
TEST_F(DecoderTest, PrefixChainLongerThanTheFetch) {
  const struct {
    std::vector<std::uint8_t> bytes;
    int length;
  } cases[] = {
      {{0xDD, 0xDD, 0xDD, 0xDD, 0xDD}, 4},
      {{0xDD, 0xFD, 0xDD, 0xDD, 0x21}, 3},
      {{0xFD, 0xDD, 0xDD, 0xCB, 0x05}, 2},
      {{0xDD, 0xDD, 0xED, 0x4B, 0x34}, 1},
  };
  for (const auto& c : cases) {
    decoder.BranchTarget.reset();
    const Decoded d = Run(c.bytes, 0x0100, FollowInto);
    EXPECT_EQ(d.mnemonic, "???");
    EXPECT_EQ(d.operands, "");
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(decoder.BranchTarget, std::nullopt);
  }
  // A jump at the end of a long chain is neither printed nor followed.
  services.autoSymbols.clear();
  decoder.BranchTarget.reset();
  Run({0xDD, 0xDD, 0xDD, 0xC3, 0x34}, 0x0100, FollowInto);
  EXPECT_EQ(decoder.Length(), 2);
  EXPECT_EQ(decoder.BranchTarget, std::nullopt);
  EXPECT_TRUE(services.autoSymbols.empty());
  // Four prefixes and a one-byte instruction still fit.
  EXPECT_EQ(Run({0xDD, 0xDD, 0xFD, 0xDD, 0x23}).operands, "IX");
  EXPECT_EQ(decoder.Length(), 5);
}

// FFFF is an address like any other: every branch form that can go there
// says so.
TEST_F(DecoderTest, BranchesToTheTopOfMemoryHaveATarget) {
  services.SetRegisterWord(reg::kSP, 0x8000);
  services.memory[0x8000] = 0xFF;
  services.memory[0x8001] = 0xFF;
  services.SetRegisterWord(reg::kHL, 0xFFFF);
  const struct {
    std::vector<std::uint8_t> bytes;
    std::uint16_t at;
  } cases[] = {
      {{0xC3, 0xFF, 0xFF}, 0x0100},  // JP
      {{0xCD, 0xFF, 0xFF}, 0x0100},  // CALL
      {{0x18, 0xFD}, 0x0000},        // JR back past 0000
      {{0x10, 0x7F}, 0xFF7E},        // DJNZ, farthest forward
      {{0xC9}, 0x0100},              // RET
      {{0xED, 0x4D}, 0x0100},        // RETI
      {{0xE9}, 0x0100},              // JP (HL)
  };
  for (const auto& c : cases) {
    decoder.BranchTarget.reset();
    Run(c.bytes, c.at, FollowInto);
    EXPECT_EQ(decoder.BranchTarget, std::optional<std::uint16_t>(0xFFFF))
        << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(DecoderTest, NextAddressWrapsAtTheTopOfMemory) {
  Run({0xC3, 0x00, 0x00}, 0xFFFE);
  EXPECT_EQ(decoder.NextAddress.offset, 0x0001);
  EXPECT_EQ(decoder.Length(), 3);
}

}  // namespace
}  // namespace quarx::test
