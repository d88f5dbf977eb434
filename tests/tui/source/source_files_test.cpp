// FILE, LINE and NoFiles, and the lookups of the line table.
#include "base/allocator.h"
#include "engine/line_table.h"
#include "viewer_fixture.h"

namespace quarx::testing {
namespace {

using SourceFilesTest = ViewerTest;

TEST_F(SourceFilesTest, FileBaseIsAddedToLineAddresses) {
  ASSERT_EQ(Run("FILE main.asm 0100"), err::kOk);
  ASSERT_EQ(Run("LINE 12 0020"), err::kOk);
  const SourceFiles& s = d().sources();
  ASSERT_EQ(s.LineCount(), 1);
  EXPECT_EQ(s.Line(0).address, (TargetAddress{0, 0x120}));
  EXPECT_EQ(s.Line(0).line, 12);
  EXPECT_EQ(viewer().ViewMode, kViewSource);  // a new line switches to source
}

// The same two commands run twice. With 8000h to BFFFh mapped, 8000h + 10h = 8010h keeps page 3;
// with both bounds at 0 the same address is stored with page 0.
TEST_F(SourceFilesTest, PageOfTheBaseCountsOnlyInTheMappedWindow) {
  d().link().MappedLow = 0x8000;
  d().link().MappedHigh = 0xBFFF;
  ASSERT_EQ(Run("FILE bank.asm 03:8000"), err::kOk);
  ASSERT_EQ(Run("LINE 5 0010"), err::kOk);
  EXPECT_EQ(d().sources().Line(0).address, (TargetAddress{3, 0x8010}));
  // Emptying the table lets the second round's line be entry 0 again.
  ASSERT_EQ(Run("NoFiles"), err::kOk);
  d().link().MappedLow = d().link().MappedHigh = 0;
  ASSERT_EQ(Run("FILE bank.asm 03:8000"), err::kOk);
  ASSERT_EQ(Run("LINE 5 0010"), err::kOk);
  EXPECT_EQ(d().sources().Line(0).address, (TargetAddress{0, 0x8010}));
}

// Naming a known file in other case selects it again without adding an entry. CurrentSourceFile
// counts from 0, while the listing counts from 1.
TEST_F(SourceFilesTest, NamesCompareWithoutCaseAndKeepTheFirstSpelling) {
  ASSERT_EQ(Run("FILE main.asm"), err::kOk);
  ASSERT_EQ(Run("FILE other.asm"), err::kOk);
  ASSERT_EQ(Run("FILE MAIN.ASM"), err::kOk);
  EXPECT_EQ(d().sources().FileCount(), 2);
  EXPECT_EQ(d().sources().CurrentSourceFile, 0);
  ASSERT_EQ(Run("FILE"), err::kOk);
  EXPECT_NE(DataText().find("Source files\n  1) main.asm\n  2) other.asm\n"), std::string::npos)
      << DataText();
}

// An address can belong to one line only. Repeating the same file and line changes nothing, but
// another line at that address is refused, the message names both, and the first entry stays.
TEST_F(SourceFilesTest, DuplicateAddressIsExplained) {
  ASSERT_EQ(Run("FILE a.asm"), err::kOk);
  ASSERT_EQ(Run("LINE 3 0200"), err::kOk);
  EXPECT_EQ(Run("LINE 3 0200"), err::kOk);  // the same line again is accepted
  ASSERT_EQ(Run("FILE b.asm"), err::kOk);
  EXPECT_EQ(Run("LINE 7 0200"), err::kDuplicateLineAddress);
  EXPECT_NE(DataText().find("Address 0200 is line 3 of a.asm\nduplicate is line 7 of b.asm\n"),
            std::string::npos)
      << DataText();
  EXPECT_EQ(d().sources().LineCount(), 1);
}

// The cases share one debugger and run in order. No FILE has run before the third and fourth
// cases, so a bad digit or a missing address is reported ahead of the missing file.
TEST_F(SourceFilesTest, ErrorsOfTheCommands) {
  const struct {
    const char* line;
    Status status;
  } cases[] = {
      {"LINE 4 0100", err::kNoFileSpecified},  // before any FILE
      {"LINE x", err::kOperandMissing},
      {"LINE 1a 0100", err::kIllegalDigit},
      {"LINE 4 ", err::kOperandMissing},
      {"FILE f.asm ", err::kOperandMissing},
      {"LINE 4 nosuchsymbol", err::kNoSuchSymbol},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.line), c.status) << c.line;
  EXPECT_EQ(d().sources().LineCount(), 0);
}

// Both tables are filled to their limits, and one more entry must fail with an error while the
// entries already made stay.
TEST_F(SourceFilesTest, ThirtyFilesAndTheFullTable) {
  for (int i = 0; i < SourceFiles::kMaxFiles; ++i)
    ASSERT_EQ(Run("FILE f" + std::to_string(i) + ".asm"), err::kOk);
  EXPECT_EQ(Run("FILE one-too-many.asm"), err::kOutOfMemory);
  for (int i = 0; i < SourceFiles::kMaxLines; ++i) {
    char line[40];
    // Using the counter as the address keeps each one distinct, from 0 up to 2A50h for the last of
    // 10833 lines. F000h is therefore new, and its refusal below can only come from the full
    // table, not from a duplicate.
    std::snprintf(line, sizeof line, "LINE %d %X", i + 1, i);
    ASSERT_EQ(Run(line), err::kOk) << line;
  }
  EXPECT_EQ(Run("LINE 1 F000"), err::kOutOfMemory);
  ASSERT_EQ(Run("LINE"), err::kOk);
  EXPECT_NE(DataText().find("Lines defined 10833.  Space remaining: 0 lines."), std::string::npos);
}

TEST_F(SourceFilesTest, NoFilesReleasesEverything) {
  // Taken after the fixture has built the debugger, so the comparison covers only what FILE and
  // LINE allocate.
  const int before = d().alloc().BlocksOutstanding;
  ASSERT_EQ(Run("FILE main.asm"), err::kOk);
  ASSERT_EQ(Run("LINE 1 0100"), err::kOk);
  EXPECT_GT(d().alloc().BlocksOutstanding, before);
  ASSERT_EQ(Run("NoFiles"), err::kOk);
  EXPECT_EQ(d().alloc().BlocksOutstanding, before);
  EXPECT_EQ(d().sources().FileCount(), 0);
  // NoFiles also forgets the current file, so LINE needs a new FILE first.
  EXPECT_EQ(Run("LINE 2 0100"), err::kNoFileSpecified);
}

TEST_F(SourceFilesTest, LookupsByAddressAndByLine) {
  // Lines of two files interleave: the table is ordered by address only.
  for (const char* line : {"FILE a.asm", "LINE 10 0200", "LINE 12 0100", "FILE b.asm",
                           "LINE 3 0180", "LINE 4 0300"})
    ASSERT_EQ(Run(line), err::kOk) << line;
  const SourceFiles& s = d().sources();
  const std::uint16_t order[] = {0x100, 0x180, 0x200, 0x300};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Line(i).address.offset, order[i]);

  int index = 0;
  // The result is the distance from the nearest line at or below the address, and index receives
  // that line's entry: 1A5h - 180h = 25h, entry 1. Below the first line both are -1.
  EXPECT_EQ(FindLineByAddress(d(), {0, 0x180}, &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FindLineByAddress(d(), {0, 0x1A5}, &index), 0x25);  // inside line 3 of b.asm
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FindLineByAddress(d(), {0, 0x00FF}, &index), -1);  // below the first line
  EXPECT_EQ(index, -1);

  TargetAddress a;
  // Files are numbered from 0 in the order of their FILE commands. The hits fall on entries 2, 3
  // and then 0, so the last lookup must find an entry before the previous one.
  EXPECT_EQ(d().sources().FindLineAddress(0, 10, a), 0);
  EXPECT_EQ(a.offset, 0x200);
  EXPECT_EQ(d().sources().FindLineAddress(1, 4, a), 0);  // wraps round from the last hit
  EXPECT_EQ(a.offset, 0x300);
  EXPECT_EQ(d().sources().FindLineAddress(0, 12, a), 0);
  EXPECT_EQ(a.offset, 0x100);
  EXPECT_EQ(d().sources().FindLineAddress(0, 11, a), -1);
}

}  // namespace
}  // namespace quarx::testing
