/*
 * Drives the symbol commands as typed command lines: a test passes a line to the dispatcher, then
 * checks the returned status, the text shown in the data window, or the symbol table itself. Some
 * lines without arguments open a dialog, so its keys are queued on the console before the command
 * runs. Tests build on the state their earlier lines left, such as defined names and the case
 * flag, so the order of lines within a test matters.
 */
#include <string>

#include "base/allocator.h"
#include "../../support/status_text.h"
#include "commands/dispatcher.h"
#include "tui/keys.h"
#include "expr_fixture.h"

namespace quarx::testing {
namespace {

class SymbolCommandsTest : public ExprTest {
 protected:
  Status Run(const char* line) { return ExecuteCommand(d(), line); }

  // Runs a line that must succeed and returns the data window's last line.
  std::string Shown(const char* line) {
    // A failure here does not stop the test, so the caller still gets the window's last line,
    // which may then be left from an earlier command.
    EXPECT_EQ(Run(line), err::kOk) << line;
    return td_.LastDataLine();
  }

  bool Defined(const char* name) { return symbols().FindSymbolByName(name).found; }
};

TEST_F(SymbolCommandsTest, ValueShowsHexAndDecimal) {
  Run("DEF START 0100");
  EXPECT_EQ(Shown("Value START"), "Value is 0100 hex, 256 decimal");
  // Hex output gets a leading 0 when it would start with a letter, so FFFE shows as 0FFFE. From
  // 8000 up the signed reading is added: 65534 - 65536 = -2.
  EXPECT_EQ(Shown("VAL FFFE"), "Value is 0FFFE hex, 65534 decimal (-2 signed decimal)");
  EXPECT_EQ(Shown("val 03:8000"), "Value is 03:8000 hex, 32768 decimal (-32768 signed decimal)");
  EXPECT_EQ(Shown("Value 7FFF"), "Value is 7FFF hex, 32767 decimal");
  EXPECT_EQ(Run("Value"), err::kOperandMissing);
  EXPECT_EQ(Run("Value NOPE"), err::kNoSuchSymbol);
}

TEST_F(SymbolCommandsTest, SymbolShowsTheCoveringSymbol) {
  Run("DEFB RAM 4000");
  Run("DEF LOOP 0200");
  EXPECT_EQ(Shown("Symbol 4123"), "Base symbol RAM+0123");
  // A base symbol shows its offset even when that is zero.
  EXPECT_EQ(Shown("SYM 4000"), "Base symbol RAM+0000");
  EXPECT_EQ(Shown("Symbol 0200"), "Symbol LOOP");
  // LOOP is ordinary and names only 0200, and RAM starts above 0201, so nothing covers it.
  EXPECT_EQ(Shown("Symbol 0201"), "No symbol found");
  EXPECT_EQ(Run("Symbol 1A."), err::kIllegalDigit);
}

TEST_F(SymbolCommandsTest, DefineAcceptsTheConverterSyntax) {
  struct {
    const char* line;
    Status status;
    const char* name;  // defined afterwards, or nullptr
  } cases[] = {
      {"DEF _x.y$ 10", err::kOk, "_x.y$"},
      {"Define ?Q 10", err::kOk, "?Q"},
      {"SET .dot 10", err::kOk, ".dot"},
      {"DEF\tTAB\t\t20", err::kOk, "TAB"},
      {"DEF X 1234 ; comment", err::kOk, "X"},
      {"DEF BANKED 03:8000", err::kOk, "BANKED"},
      {"DEF 1ABC 0", err::kIllegalSymbol, nullptr},
      {"DEF a-b 0", err::kIllegalSymbol, nullptr},
      {"DEF a;b 0", err::kIllegalSymbol, nullptr},
      {"DEF NOVALUE", err::kOperandMissing, nullptr},
      {"DEF NOVALUE   ", err::kOperandMissing, nullptr},
      {"DEF BADVALUE 1A.", err::kIllegalDigit, nullptr},
      {"DEF BADVALUE UNKNOWN", err::kNoSuchSymbol, nullptr},
      {"DEF -", err::kNoSymbolSpecified, nullptr},
      {"DEF -   ", err::kNoSymbolSpecified, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), c.status) << c.line;
    if (c.name != nullptr) {
      EXPECT_TRUE(Defined(c.name)) << c.line;
    }
  }
  // The rows share one table, and the six accepted lines each use a new name. The refused lines
  // add nothing: a value that fails to evaluate leaves no name behind.
  EXPECT_EQ(symbols().Count(), 6);
  EXPECT_FALSE(Defined("NOVALUE"));
  EXPECT_FALSE(Defined("BADVALUE"));
  EXPECT_EQ(symbols().Record(symbols().FindSymbolByName("BANKED").index).address,
            (TargetAddress{3, 0x8000}));
}

TEST_F(SymbolCommandsTest, DefbaseDefinesBaseSymbols) {
  Run("Defbase LOW 1000");
  Run("DEFB HIGH 2000");
  Run("DEF PLAIN 3000");
  for (const char* name : {"LOW", "HIGH"})
    EXPECT_EQ(symbols().Record(symbols().FindSymbolByName(name).index).kind, kBaseSymbol);
  EXPECT_EQ(symbols().Record(symbols().FindSymbolByName("PLAIN").index).kind, kOrdinarySymbol);
}

TEST_F(SymbolCommandsTest, RemovalWithMinus) {
  Run("DEF X 1");
  EXPECT_EQ(Run("DEF -X rest is ignored"), err::kOk);
  EXPECT_FALSE(Defined("X"));
  EXPECT_EQ(Run("DEF -X"), err::kNoSuchSymbol);
  Run("DEFB Y 1");
  EXPECT_EQ(Run("DEFB -Y"), err::kOk);
  EXPECT_EQ(symbols().Count(), 0);
}

TEST_F(SymbolCommandsTest, NameLengthLimit) {
  std::string name(kMaxSymbolName, 'N');
  EXPECT_EQ(DefineSymbol(d(), kOrdinarySymbol, (name + " 1").c_str()), err::kOk);
  EXPECT_TRUE(Defined(name.c_str()));
  // Longer generated text fails the command, not the program.
  std::string longer = name + "N 1";
  // One character past the limit is refused, and the count below shows that no shortened name was
  // stored instead.
  EXPECT_EQ(ComposedError(DefineSymbol(d(), kOrdinarySymbol, longer.c_str())), "Symbol too long for buffer");
  EXPECT_EQ(symbols().Count(), 1);
}

TEST_F(SymbolCommandsTest, WithoutArgumentsTheSymbolsDialogLeftWithEscChangesNothing) {
  Run("DEF A 1");
  for (const char* line : {"DEF", "Define  ", "DEFB", "Defbase", "Symbol", "SYM \t"}) {
    // The key must be waiting before Run, because the dialog reads it while the command executes.
    // The empty script afterwards shows that the dialog did open and took it.
    td_.console().PushKey(key::kEsc);
    EXPECT_EQ(Run(line), err::kOk) << line;
    EXPECT_TRUE(td_.console().ScriptEmpty()) << line;
  }
  EXPECT_EQ(symbols().Count(), 1);
  EXPECT_TRUE(Defined("A"));
}

TEST_F(SymbolCommandsTest, WithoutArgumentsTheSymbolsDialogRunsWhatItBuilds) {
  Run("DEF A 1");
  Run("DEF B 2");
  // DEF alone: Add... opens "Define Symbol", whose line runs; the list
  // opens again and Esc leaves it.
  td_.console().PushKey(AltKeyOf('a'));
  // Tab goes from the name to the value, and Enter accepts the definition.
  td_.console().PushKeys("NEW\t1234\r");
  td_.console().PushKey(key::kEsc);
  EXPECT_EQ(Run("DEF"), err::kOk);
  ASSERT_TRUE(Defined("NEW"));
  EXPECT_EQ(symbols().Record(symbols().FindSymbolByName("NEW").index).address.offset, 0x1234);
  // Symbol alone: the name typed into the name field and Enter delete it.
  td_.console().PushKeys("A\r");
  td_.console().PushKey(key::kEsc);
  EXPECT_EQ(Run("Symbol"), err::kOk);
  EXPECT_TRUE(td_.console().ScriptEmpty());
  EXPECT_FALSE(Defined("A"));
  EXPECT_TRUE(Defined("B"));
  EXPECT_EQ(symbols().Count(), 2);
}

TEST_F(SymbolCommandsTest, CaseAndAutoGenerateFlags) {
  struct {
    const char* keyword;
    std::uint8_t& flag;
    std::uint8_t initial;
  } flags[] = {
      {"Case", symbols().CaseSensitive, 1},
      {"AutoGen", symbols().AutoGenerateFlag, 0},
      {"AutoGenerate", symbols().AutoGenerateFlag, 0},
  };
  for (auto& f : flags) {
    std::string k = f.keyword;
    EXPECT_EQ(f.flag, f.initial);
    EXPECT_EQ(Run(k.c_str()), err::kOk);
    // Without an operand the command flips the flag, so two runs bring back the initial value.
    EXPECT_EQ(f.flag, 1 - f.initial);
    EXPECT_EQ(Run(k.c_str()), err::kOk);
    EXPECT_EQ(f.flag, f.initial);
    EXPECT_EQ(Run((k + " 2").c_str()), err::kIllegalValue);
    EXPECT_EQ(f.flag, f.initial);
    // The operand is an expression: X is looked up as a symbol rather than refused as a bad value.
    EXPECT_EQ(Run((k + " X").c_str()), err::kNoSuchSymbol);
    EXPECT_EQ(Run((k + " 0").c_str()), err::kOk);
    EXPECT_EQ(f.flag, 0);
    EXPECT_EQ(Run((k + " 1").c_str()), err::kOk);
    EXPECT_EQ(f.flag, 1);
    // AutoGen and AutoGenerate share one flag. Without this reset the last row would find 1 where
    // it expects 0.
    f.flag = f.initial;
  }
}

TEST_F(SymbolCommandsTest, CaseRuleThroughCommands) {
  Run("Case 0");
  Run("DEF start 0100");
  EXPECT_EQ(symbols().Record(0).name, std::string("START"));
  for (const char* line : {"Value start", "Value Start", "Value START"})
    EXPECT_EQ(Shown(line), "Value is 0100 hex, 256 decimal") << line;
  Run("Case");  // back to exact names; the stored name stays upper case
  EXPECT_EQ(Run("Value start"), err::kNoSuchSymbol);
  Run("DEF Start 0200");
  // START and Start differ under exact names, so the second definition adds a record instead of
  // moving the first.
  EXPECT_EQ(symbols().Count(), 2);
}

TEST_F(SymbolCommandsTest, ClearSymbolsReleasesEverything) {
  std::uint16_t before = d().alloc().BlocksOutstanding;
  Run("DEF ALPHA 1");
  Run("DEFB BETA 2");
  EXPECT_GT(d().alloc().BlocksOutstanding, before);
  EXPECT_EQ(Run("clearsymbols"), err::kOk);
  EXPECT_EQ(symbols().Count(), 0);
  EXPECT_EQ(d().alloc().BlocksOutstanding, before);
  EXPECT_EQ(Run("Value ALPHA"), err::kNoSuchSymbol);
}

}  // namespace
}  // namespace quarx::testing
