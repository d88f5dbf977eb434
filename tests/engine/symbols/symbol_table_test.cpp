/*
 * Checks the symbol table directly, through its records, lookups, capacity and name pool, more
 * than through command output. Records are kept sorted by address offset, the newest first at one
 * address, and many expected indices follow from that order. Lookups go by name, under the current
 * case rule, or by address, either exact or covering. Some tests make the heap fail to show that a
 * refused definition changes nothing, and one runs thousands of random steps beside a plain
 * reference table.
 */
#include "engine/symbol_table.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "commands/dispatcher.h"
#include "expr_fixture.h"
#include "linear_symbol_table.h"

namespace quarx::testing {
namespace {

class SymbolTableTest : public ExprTest {
 protected:
  // Names in table order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < symbols().Count(); ++i) names.push_back(symbols().Record(i).name);
    return names;
  }

  // The index is the place in table order, so it shifts when a record goes in before it; -1 means
  // no match.
  int Find(const char* name) {
    SymbolLookup found = symbols().FindSymbolByName(name);
    return found.found ? found.index : -1;
  }
};

using NameList = std::vector<std::string>;

TEST_F(SymbolTableTest, RedefinitionMovesToTheNewPlace) {
  Def("A1 0100");
  Def("A2 0200");
  Def("A3 0300");
  // The record leaves index 0 and goes in between 0200 and 0300, so the count stays at three.
  Def("A1 0250");
  EXPECT_EQ(Names(), (NameList{"A2", "A1", "A3"}));
  EXPECT_EQ(symbols().Count(), 3);
  EXPECT_EQ(symbols().Record(1).address.offset, 0x0250);
}

TEST_F(SymbolTableTest, NewestFirstAmongEqualAddresses) {
  Def("FIRST 0100");
  Def("SECOND 0100");
  Def("OTHER 0080");
  EXPECT_EQ(Names(), (NameList{"OTHER", "SECOND", "FIRST"}));
  // An exact match takes the first record at the address, which is the newest.
  EXPECT_EQ(Symbolic({0, 0x0100}), "SECOND");
}

TEST_F(SymbolTableTest, CaseRuleBothWays) {
  Def("Start 0100");
  Def("START 0200");
  EXPECT_EQ(symbols().Count(), 2);  // case sensitive at start
  EXPECT_EQ(Find("start"), -1);

  symbols().CaseSensitive = 0;
  EXPECT_EQ(Find("start"), 0);  // first in table order: Start at 0100
  Def("start 0300");           // replaces Start, keeping its spelling
  // The move to 0300 puts Start after START at 0200, although START matches the typed name as
  // well.
  EXPECT_EQ(Names(), (NameList{"START", "Start"}));
  Def("lower 0400");
  EXPECT_EQ(Names().back(), "LOWER");
  for (const char* spelling : {"lower", "Lower", "LOWER"}) EXPECT_EQ(Find(spelling), 2);

  symbols().CaseSensitive = 1;  // stored names are not altered
  EXPECT_EQ(Find("LOWER"), 2);
  EXPECT_EQ(Find("lower"), -1);
}

TEST_F(SymbolTableTest, BaseSymbolsCoverUpToTheNextOnTheirPage) {
  Def("RAM 4000", kBaseSymbol);
  Def("HIGH 6000", kBaseSymbol);
  Def("MID 4005");
  Def("ENTRY 0100");
  Def("BANK2 02:8000", kBaseSymbol);
  struct {
    TargetAddress address;
    const char* text;
    const char* padded;
  } cases[] = {
      {{0, 0x4000}, "RAM", "RAM"},
      {{0, 0x4010}, "RAM+0010", "RAM+0010"},
      {{0, 0x4008}, "RAM+0008", "RAM+0008"},  // an ordinary symbol between does not stop it
      {{0, 0x4005}, "MID", "MID"},
      {{0, 0x6001}, "HIGH+0001", "HIGH+0001"},
      {{0, 0x3FFF}, "3FFF", "  3FFF"},
      {{0, 0x0101}, "0101", "  0101"},  // ordinary symbols cover only themselves
      {{0, 0x0100}, "ENTRY", "ENTRY"},
      {{2, 0x8010}, "BANK2+0010", "BANK2+0010"},
      {{3, 0x8010}, "03:8010", "  03:8010"},  // another page
      {{0, 0xE000}, "HIGH+8000", "HIGH+8000"},
  };
  // The offset is the address minus the base: E000 - 6000 = 8000. 3FFF lies below the first base
  // on its page and stays a number; padding puts two blanks before numbers and leaves names alone.
  for (const auto& c : cases) {
    EXPECT_EQ(Symbolic(c.address), c.text);
    EXPECT_EQ(Symbolic(c.address, true), c.padded);
  }
}

TEST_F(SymbolTableTest, CoveringPicksTheLastBaseInTableOrder) {
  Def("OLD 2000", kBaseSymbol);
  // Goes in before OLD, since the newest comes first at an address; the table order is NEW, OLD.
  Def("NEW 2000", kBaseSymbol);
  EXPECT_EQ(Symbolic({0, 0x2000}), "NEW");     // exact: first in table order
  EXPECT_EQ(Symbolic({0, 0x2004}), "OLD+0004");  // covering: the later candidate wins
}

TEST_F(SymbolTableTest, GrowsPastTheFirstStepInOrder) {
  for (int i = 0; i < 300; ++i) {
    char text[40];
    // The odd factor 7919 spreads the addresses without a repeat, so insertions land throughout
    // the table. For i = 9, 71271 - 65536 gives 5735, below the 63352 of i = 8.
    std::snprintf(text, sizeof text, "S%d %X", i, (i * 7919) % 0x10000);
    Def(text);
  }
  EXPECT_EQ(symbols().Count(), 300);
  EXPECT_EQ(symbols().Capacity(), 512);
  for (int i = 1; i < 300; ++i)
    EXPECT_LE(symbols().Record(i - 1).address.offset, symbols().Record(i).address.offset);
  for (int i = 0; i < 300; ++i) {
    std::string name = "S" + std::to_string(i);
    int index = Find(name.c_str());
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(symbols().Record(index).address.offset, (i * 7919) % 0x10000);
  }
}

TEST_F(SymbolTableTest, PoolBlocksRollOverAndAllIsReleased) {
  Allocator& alloc = d().alloc();
  std::uint16_t before = alloc.BlocksOutstanding;
  std::string name(kMaxSymbolName, 'N');
  for (int i = 0; i < 13; ++i) {  // twelve 81-character names fill a block
    name[0] = static_cast<char>('A' + i);
    ASSERT_EQ(symbols().AddSymbol(name, {0, static_cast<std::uint16_t>(i)}, kOrdinarySymbol),
              err::kOk);
    EXPECT_EQ(symbols().PoolBlocks(), i < 12 ? 1 : 2);
  }
  EXPECT_EQ(alloc.BlocksOutstanding, before + 4);  // the array, the name index and two blocks
  Def("ANOTHER 1");  // fits the rest of the newest block
  EXPECT_EQ(symbols().PoolBlocks(), 2);
  // The last long name, at address 12, had index 12; the insertion at address 1 shifted it to 13.
  EXPECT_EQ(Find(name.c_str()), 13);  // ANOTHER went in before it

  ASSERT_EQ(ExecuteCommand(d(), "ClearSymbols"), err::kOk);
  EXPECT_EQ(symbols().Count(), 0);
  EXPECT_EQ(symbols().Capacity(), 0);
  EXPECT_EQ(symbols().PoolBlocks(), 0);
  EXPECT_EQ(alloc.BlocksOutstanding, before);
  Def("AGAIN 5");
  EXPECT_EQ(Find("AGAIN"), 0);
}

TEST_F(SymbolTableTest, OutOfMemoryLeavesTheTableAsItWas) {
  for (int i = 0; i < 256; ++i) {
    char text[20];
    std::snprintf(text, sizeof text, "R%d %X", i, i);
    Def(text);
  }
  Allocator& alloc = d().alloc();
  // Takes the allocator's failure reports, which would otherwise go to the test's stderr.
  std::FILE* quiet = std::tmpfile();
  alloc.ReportStream = quiet;
  // From here on a request for heap memory gets null, so what succeeds below does so within blocks
  // already held.
  alloc.HeapAlloc = [](std::size_t) -> void* { return nullptr; };
  // The 257th record needs a larger array.
  EXPECT_EQ(DefineSymbol(d(), kOrdinarySymbol, "ONE_TOO_MANY 1"), err::kOutOfMemory);
  EXPECT_EQ(symbols().Count(), 256);
  EXPECT_EQ(Find("ONE_TOO_MANY"), -1);
  // A redefinition needs no new record.
  Def("R5 7777");
  // The move to the highest address makes R5 the last of the 256 records.
  EXPECT_EQ(symbols().Record(255).address.offset, 0x7777);
  // An empty pool needs a block for the first name.
  symbols().ClearSymbols();
  EXPECT_EQ(DefineSymbol(d(), kOrdinarySymbol, "FIRST 1"), err::kOutOfMemory);
  EXPECT_EQ(symbols().Count(), 0);
  EXPECT_EQ(symbols().PoolBlocks(), 0);
  // One for the larger array and one for the pool block; the redefinition asked for nothing.
  EXPECT_EQ(alloc.MemoryErrors, 2);
  alloc.HeapAlloc = std::malloc;
  // The stream is put back before the temporary file is closed, so the allocator is not left
  // holding a closed one.
  alloc.ReportStream = stderr;
  alloc.MemoryErrors = 0;
  std::fclose(quiet);
}

TEST_F(SymbolTableTest, NameIndexOutOfMemoryLeavesTheTableAsItWas) {
  // 192 names fill the first name index to three quarters; the array of
  // records still has room for 256.
  for (int i = 0; i < 192; ++i) {
    char text[20];
    std::snprintf(text, sizeof text, "R%d %X", i, i);
    Def(text);
  }
  Allocator& alloc = d().alloc();
  std::FILE* quiet = std::tmpfile();
  alloc.ReportStream = quiet;
  alloc.HeapAlloc = [](std::size_t) -> void* { return nullptr; };
  EXPECT_EQ(DefineSymbol(d(), kOrdinarySymbol, "ONE_TOO_MANY 1"), err::kOutOfMemory);
  EXPECT_EQ(alloc.MemoryErrors, 1);
  alloc.HeapAlloc = std::malloc;
  alloc.ReportStream = stderr;
  alloc.MemoryErrors = 0;
  std::fclose(quiet);
  EXPECT_EQ(symbols().Count(), 192);
  EXPECT_EQ(Find("ONE_TOO_MANY"), -1);
  // R5 at address 5 has index 5, and so on: the failed growth lost no entry and moved no record.
  for (int i = 0; i < 192; ++i) EXPECT_EQ(Find(("R" + std::to_string(i)).c_str()), i);
  Def("ONE_TOO_MANY 1");
  EXPECT_EQ(Find("ONE_TOO_MANY"), 1);  // the newest at its address
}

TEST_F(SymbolTableTest, RemoveSymbol) {
  Def("A 1");
  Def("B 2");
  EXPECT_EQ(symbols().RemoveSymbol("A"), err::kOk);
  EXPECT_EQ(Names(), (NameList{"B"}));
  EXPECT_EQ(symbols().RemoveSymbol("A"), err::kNoSuchSymbol);
}

TEST_F(SymbolTableTest, AutoSymbolLabels) {
  symbols().AutoSymbol({0, 0x0100});
  EXPECT_EQ(symbols().Count(), 0);  // off at start

  symbols().AutoGenerateFlag = 1;
  symbols().AutoSymbol({0, 0x0100});
  symbols().AutoSymbol({0, 0xA000});
  symbols().AutoSymbol({3, 0x8000});
  symbols().AutoSymbol({3, 0x1000});  // the page does not count outside the window
  // Offsets decide the order, so page 3's 8000 comes before page 0's A000. The page appears in the
  // label P3L8000, while page 0 gets no prefix.
  EXPECT_EQ(Names(), (NameList{"L0100", "L1000", "P3L8000", "LA000"}));
  EXPECT_EQ(symbols().Record(2).address, (TargetAddress{3, 0x8000}));
  EXPECT_EQ(symbols().Record(3).address, (TargetAddress{0, 0xA000}));

  Def("ORD 0200");
  Def("BASE 0300", kBaseSymbol);
  symbols().AutoSymbol({0, 0x0200});
  symbols().AutoSymbol({0, 0x0300});
  symbols().AutoSymbol({0, 0x0100});
  EXPECT_EQ(symbols().Count(), 6);  // any symbol on the address stops it
  symbols().AutoSymbol({0, 0x0301});
  EXPECT_EQ(Find("L0301"), 3);  // covered by a base symbol, but not exactly named
}

TEST_F(SymbolTableTest, WrittenDefinitionsReadBackToTheSameTable) {
  Def("ENTRY 0100");
  Def("RAM 8000", kBaseSymbol);
  Def("BANKED 05:9000");
  Def("TOP FFFE");
  std::FILE* file = std::tmpfile();
  symbols().WriteSymbolDefs(file);
  symbols().WriteSymbolDefs(nullptr);  // not recording: nothing

  std::rewind(file);
  std::vector<std::string> lines;
  char line[200];
  while (std::fgets(line, sizeof line, file)) lines.push_back(line);
  std::fclose(file);
  // RAM gets its page even though that is 0, and FFFE gets a leading 0 so that the text starts
  // with a digit.
  EXPECT_EQ(lines, (std::vector<std::string>{"DEF  ENTRY 0100\n", "DEFB RAM 00:8000\n",
                                             "DEF  BANKED 05:9000\n", "DEF  TOP 0FFFE\n"}));

  std::vector<SymbolRecord> before(symbols().Count());
  for (int i = 0; i < symbols().Count(); ++i) before[i] = symbols().Record(i);
  // Taken as strings before the clear, since the pool that holds the names is released by it.
  std::vector<std::string> names = Names();
  symbols().ClearSymbols();
  for (std::string& text : lines) {
    text.pop_back();
    ASSERT_EQ(ExecuteCommand(d(), text.c_str()), err::kOk) << text;
  }
  ASSERT_EQ(Names(), names);
  for (int i = 0; i < symbols().Count(); ++i) {
    EXPECT_EQ(symbols().Record(i).address, before[i].address);
    EXPECT_EQ(symbols().Record(i).kind, before[i].kind);
  }
}

TEST_F(SymbolTableTest, SameResultsAsPlainScans) {
  // Random definitions, redefinitions, removals and case switches, checked
  // against the plain scans after every step.
  LinearSymbolTable linear(0x8000, 0xBFFF);
  // The fixed seed repeats the same steps on each run, so a failure can be reproduced.
  std::mt19937 random(12345);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  // Both cases of the same letters give names such as a7 and A7, which are one name while case is
  // ignored.
  const char* letters = "aAbB_";
  for (int step = 0; step < 3000; ++step) {
    std::string name(1 + pick(3), ' ');
    for (char& c : name) c = letters[pick(5)];
    name += std::to_string(pick(3000));
    // Three pages and offsets 7F00 to 80FF: the range straddles 8000, the lower bound given to the
    // reference table.
    TargetAddress address{static_cast<std::uint8_t>(pick(3)),
                          static_cast<std::uint16_t>(0x7F00 + pick(0x200))};
    // About 2 steps in 100 switch the case rule, 8 remove and 90 define.
    int action = pick(100);
    if (action < 2) {
      symbols().CaseSensitive ^= 1;
      linear.caseSensitive = !linear.caseSensitive;
    } else if (action < 10) {
      EXPECT_EQ(symbols().RemoveSymbol(name) == err::kOk, linear.Remove(name));
    } else {
      auto kind = static_cast<std::uint8_t>(pick(4) == 0);
      ASSERT_EQ(symbols().AddSymbol(name, address, kind), err::kOk);
      linear.Add(name, address, kind);
    }
    ASSERT_EQ(symbols().Count(), static_cast<int>(linear.records.size()));
    SymbolLookup byName = symbols().FindSymbolByName(name);
    int expected = linear.FindByName(name);
    ASSERT_EQ(byName.found ? byName.index : -1, expected) << name;
    for (bool covering : {false, true}) {
      SymbolLookup byValue = symbols().FindSymbolByValue(
          address, covering ? LookupCovering : LookupExact);
      auto [found, index] = linear.FindByValue(address, covering);
      ASSERT_EQ(byValue.found, found);
      // After an exact miss the index must still agree; after a covering miss it is left
      // unchecked.
      if (found || !covering) {
        ASSERT_EQ(byValue.index, index);
      }
    }
    TargetAddress probe{static_cast<std::uint8_t>(pick(3)),
                        static_cast<std::uint16_t>(0x7F00 + pick(0x200))};
    ASSERT_EQ(Symbolic(probe), linear.Symbolic(probe));
  }
  for (int i = 0; i < symbols().Count(); ++i) {
    ASSERT_EQ(symbols().Record(i).name, linear.records[i].name);
    ASSERT_EQ(symbols().Record(i).address, linear.records[i].address);
  }
}

TEST_F(SymbolTableTest, HoldsMoreThanSevenThousandRecords) {
  constexpr int kCount = 9000;
  // Descending addresses put each new record at index 0, so the existing ones shift every time.
  // The highest, 8999 * 7 = 62993, still fits in 16 bits, and so no two records share an address.
  for (int i = kCount - 1; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "L%d", i);
    ASSERT_EQ(symbols().AddSymbol(name, {0, static_cast<std::uint16_t>(i * 7)}, kOrdinarySymbol),
              err::kOk);
  }
  EXPECT_EQ(symbols().Count(), kCount);
  EXPECT_EQ(symbols().Capacity(), 16384);  // doubled from 256
  for (int i = 0; i < kCount; i += 97) {
    std::string name = "L" + std::to_string(i);
    EXPECT_EQ(Find(name.c_str()), i);
    EXPECT_EQ(Symbolic({0, static_cast<std::uint16_t>(i * 7)}), name);
  }
}

}  // namespace
}  // namespace quarx::testing
