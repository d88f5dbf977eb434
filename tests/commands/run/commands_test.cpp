// In, Out, Register and Disassemble as command lines, and the register
// window click selection.
#include "tui/register_click.h"
#include "run_fixture.h"
#include "tui/keys.h"

namespace quarx::testing {
namespace {

// Command arguments are hexadecimal with or without 0x, and a keyword may be cut to its first
// letter. Port 1234 is never set here, so the board's map creates it as 00.
TEST_F(RunCommandsTest, InPrintsThePortValue) {
  board->ports[0x12] = 0x5A;
  EXPECT_EQ(Run("In 12"), err::kOk);
  EXPECT_EQ(LastDataLine(), "Input from 0012 is 5A");
  EXPECT_EQ(Run("i 0x1234"), err::kOk);
  EXPECT_EQ(LastDataLine(), "Input from 1234 is 00");
  EXPECT_LT(Run("In"), 0);
}

// Only the low byte of the value reaches the port: 1234 arrives as 34. The line without a value
// fails before anything is sent, so the board counts two requests for three commands.
TEST_F(RunCommandsTest, OutWritesTheLowByte) {
  EXPECT_EQ(Run("Out 40 1234"), err::kOk);
  EXPECT_EQ(board->ports[0x40], 0x34);
  EXPECT_EQ(Run("o 41 7"), err::kOk);
  EXPECT_EQ(board->ports[0x41], 0x07);
  EXPECT_LT(Run("Out 40"), 0);
  EXPECT_EQ(board->CountOf(req::kPortOut), 2);
}

TEST_F(RunCommandsTest, PortErrorsAreTheCommandStatus) {
  board->silent = true;
  EXPECT_EQ(Run("In 12"), err::kNoResponse);
  EXPECT_EQ(Run("Out 12 1"), err::kNoResponse);
}

TEST_F(RunCommandsTest, RegisterWithoutArgumentsRereads) {
  // Registers lie low byte first, so 34 then 12 reads as 1234.
  board->registers[reg::kPC] = 0x34;
  board->registers[reg::kPC + 1] = 0x12;
  EXPECT_EQ(Run("Register"), err::kOk);
  EXPECT_EQ(d().regs().Word(reg::kPC), 0x1234);
  EXPECT_EQ(d().regs().CurrentPC.offset, 0x1234);
  // The count of two shows that each successful Register asks the board again instead of answering
  // from the debugger's copy.
  EXPECT_EQ(Run("R"), err::kOk);  // again, though nothing changed
  EXPECT_EQ(board->CountOf(req::kReadRegs), 2);
  board->silent = true;
  EXPECT_EQ(Run("Reg"), err::kNoResponse);
}

TEST_F(RunCommandsTest, RegisterSetsOneByName) {
  // This goes into the debugger's copy only. A register write sends the whole block, which is how
  // 77 gets to the board when A is set. In 1FF the excess 01 must be dropped, or it would spill
  // into the next byte.
  d().regs().block[reg::kPC] = 0x77;
  EXPECT_EQ(Run("Register A 1FF"), err::kOk);
  EXPECT_EQ(board->registers[15], 0xFF);
  EXPECT_EQ(board->registers[reg::kPC], 0x77);  // the byte after A is untouched
  EXPECT_EQ(Run("r pc 1234"), err::kOk);
  EXPECT_EQ(d().regs().Word(reg::kPC), 0x1234);
  EXPECT_EQ(Run("R hl' BEEF"), err::kOk);
  EXPECT_EQ(d().regs().Word(reg::kHL2), 0xBEEF);
}

TEST_F(RunCommandsTest, RegisterErrors) {
  // Unknown names, even one far longer than a table name, are refused before the block is sent, so
  // the write count below stays zero.
  EXPECT_EQ(Run("Register XY 1"), err::kNoSuchRegister);
  EXPECT_EQ(Run("Register ABCDEFGHIJKLMNOPQRSTUVWXYZ 1"), err::kNoSuchRegister);
  EXPECT_LT(Run("Register A"), 0);  // the evaluator's error for no value
  EXPECT_EQ(board->CountOf(req::kWriteRegs), 0);
}

// Register A..PG value fields end at these columns of the display.
TEST(RegisterClick, ColumnChoosesTheFieldEndingAtOrRightOfIt) {
  // Each case is a column, whether the target is mapped, and the field expected. A ends at column
  // 2, so column 3 already belongs to BC. Column 72 lies past IFF and is taken only when mapped,
  // where PG follows.
  const struct {
    int column;
    bool mapped;
    const char* name;  // nullptr: not taken
  } cases[] = {
      {0, false, "A"},    {2, false, "A"},    {3, false, "BC"},   {7, false, "BC"},
      {32, false, "PC"},  {38, false, "FL"},  {39, false, "FL"},  {46, false, "FL"},
      {47, false, "AF'"}, {69, false, "I"},   {71, false, "IFF"}, {72, false, nullptr},
      {72, true, "PG"},   {75, true, "PG"},   {76, true, nullptr},
  };
  for (const auto& c : cases) {
    const int index = RegisterAtColumn(c.column, c.mapped);
    if (c.name == nullptr) {
      EXPECT_EQ(index, -1) << c.column;
    } else {
      ASSERT_GE(index, 0) << c.column;
      EXPECT_STREQ(RegisterTable[index].name, c.name) << c.column;
    }
  }
}

TEST_F(RunCommandsTest, RegisterWindowClickGivesPromptAndValue) {
  // F0 below FF makes the FFF0 expected as the click's value, taken from the debugger's copy of
  // the block.
  d().regs().block[reg::kSP] = 0xF0;
  d().regs().block[reg::kSP + 1] = 0xFF;
  const TextWindow& w = d().RegisterWindow;
  // Mouse positions are screen coordinates, so the window's origin is added to the row and column
  // inside it.
  d().ui().MouseRow = w.top + 1;
  d().ui().MouseColumn = w.left + 35;
  RegisterClick click;
  EXPECT_EQ(RegisterWindowClickSelection(d(), key::kMouseUp, click), 0);
  EXPECT_STREQ(click.title, "Register SP");
  EXPECT_STREQ(click.value, "FFF0");
  // The same spot gives nothing on the button press; the selection is made on release.
  EXPECT_EQ(RegisterWindowClickSelection(d(), key::kMouseDown, click), -1);
  d().ui().MouseRow = w.top + w.height;  // below the window
  EXPECT_EQ(RegisterWindowClickSelection(d(), key::kMouseUp, click), -1);
}

}  // namespace
}  // namespace quarx::testing
