// Load and Save against files written and read by independent tools:
// binutils' objcopy and srecord's srec_cat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "expr/nexpr.h"
#include "memory_fixture.h"
#include "ui/keys.h"
#include "source/viewer_rows.h"
#include "z80/registers.h"

namespace quarx::testing {
namespace {

class HexFilesTest : public MemoryTest {
 protected:
  void SetUp() override {
    OpenSimulation();
    std::mt19937 random(6);
    program.resize(0x2A5);
    for (auto& byte : program) byte = static_cast<std::uint8_t>(random());
    std::string bin(program.begin(), program.end());
    WriteFile(Path("program.bin"), bin);
  }
  // Runs a tool on program.bin in the test directory and returns the path
  // of its output.  (objcopy names its input in the S0 header; a relative
  // name keeps that line within what one read of Load takes.)
  std::string Make(const std::string& name, const std::string& command) {
    std::string out = Path(name);
    std::string line = "cd " + dir.string() + " && " + command + " program.bin " + name;
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return out;
  }
  std::string SrecCat(const std::string& name, const std::string& options) {
    std::string out = Path(name);
    std::string line = std::string(SREC_CAT) + " " + Path("program.bin") +
                       " -binary -offset 0x100 -o " + out + " " + options;
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return out;
  }
  std::uint16_t PC() { return d().regs().CurrentPC.offset; }

  std::vector<std::uint8_t> program;
};

const std::string kObjcopy = std::string(OBJCOPY) + " -I binary ";

TEST_F(HexFilesTest, LoadsWhatObjcopyAndSrecCatWrite) {
  const struct {
    std::string file;
    const char* offset;
    std::uint16_t at;  // where the program lands
    std::uint16_t pc;  // program counter afterwards (0x7777: unchanged)
  } cases[] = {
      {Make("a.hex", kObjcopy + "-O ihex --change-section-address .data=0x100"), "", 0x100,
       0x7777},
      {Make("b.hex", kObjcopy + "-O ihex --change-section-address .data=0x100 --set-start 0x120"),
       "", 0x100, 0x120},
      {Make("c.hex", kObjcopy + "-O ihex --change-addresses 0x100"), "2000", 0x2100, 0x2100},
      {Make("d.s19", kObjcopy + "-O srec --change-section-address .data=0x100 --set-start 0x100"),
       "4000", 0x4100, 0x4100},
      {Make("e.s19", kObjcopy + "-O srec --srec-forceS3"), "", 0, 0x7777},  // refused below
      {SrecCat("f.s19", "-motorola -address-length=2 -disable=data-count "
                        "-execution-start-address=0x180"), "FF00", 0x0000, 0x0080},
      {SrecCat("g.hex", "-intel -address-length=2"), "", 0x100, 0x7777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    OpenSimulation();
    ASSERT_EQ(d().regs().SetPC({0, 0x7777}, nullptr), err::kOk);
    Status status = Run("Load " + c.file + " " + c.offset);
    if (c.file.ends_with("e.s19")) {  // S3 records: 32-bit addresses
      EXPECT_EQ(status, err::kBadDataInFile);
      continue;
    }
    EXPECT_EQ(status, err::kOk);
    EXPECT_EQ(Read(c.at, program.size()), program);
    EXPECT_EQ(PC(), c.pc);
    EXPECT_EQ(d().memory().LoadFileName, c.file);
  }
}

TEST_F(HexFilesTest, LoadErrorsAndWhatStaysWritten) {
  const struct {
    std::string text;
    Status status;
    std::vector<std::uint8_t> at1000;  // bytes at 0x1000 afterwards
  } cases[] = {
      {"", err::kOk, {0, 0}},
      {"garbage\n:02100000112245\n", err::kUnknownFileFormat, {0, 0}},
      {":0210000011220000\n", err::kOk, {0x11, 0x22}},  // wrong checksum, loaded anyway
      {":02100000112245\n:020000021000EC\n:02100000334477\n", err::kBadDataInFile, {0x11, 0x22}},
      {":02100000112245\n:020000040000FA\n", err::kBadDataInFile, {0x11, 0x22}},
      {":02100000112245\n:02100100ZZ44\n", err::kBadDataInFile, {0x11, 0x22}},
      {":02100000112245\n\n:02100000334477\n", err::kBadDataInFile, {0x11, 0x22}},
      {":02100000112245\nS1051000AABB00\n", err::kBadDataInFile, {0x11, 0x22}},
      {":02100000112245\n:00000001FF\nnot read\n", err::kOk, {0x11, 0x22}},
      {"S1051000AABB00\nS5030001FB\n", err::kBadDataInFile, {0xAA, 0xBB}},
      {"S1051000AABB00\nS9031000EC\nnot read\n", err::kOk, {0xAA, 0xBB}},
      {"S1051000AABB00\n:02100000334477\n", err::kBadDataInFile, {0xAA, 0xBB}},
      {"S1021000\n", err::kBadDataInFile, {0, 0}},
      // A line longer than a read: its first part loads, its rest fails.
      {"S10F1000" + std::string(100, '1') + "\n", err::kBadDataInFile, {0x11, 0x11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OpenSimulation();
    WriteFile(Path("case.hex"), c.text);
    EXPECT_EQ(Run("Load " + Path("case.hex")), c.status);
    EXPECT_EQ(Read(0x1000, 2), c.at1000);
  }
}

TEST_F(HexFilesTest, StartRecordSetsThePcAndLoadingGoesOn) {
  WriteFile(Path("start.hex"), ":0400000300000120D8\n:02100000112245\n");
  ASSERT_EQ(Run("L " + Path("start.hex") + " 10"), err::kOk);
  EXPECT_EQ(PC(), 0x130);
  const ViewerRows& rows = d().rows();
  EXPECT_TRUE(std::any_of(rows.LineFlags.begin(), rows.LineFlags.end(),
                          [](std::uint8_t flags) { return flags & ViewerRows::kPCRow; }))
      << "the viewer follows the new PC";
  EXPECT_EQ(Read(0x1010, 2), (std::vector<std::uint8_t>{0x11, 0x22}));
}

// A last line without a line end keeps its last character; a CR LF file
// reads like an LF file.
TEST_F(HexFilesTest, LastLineWithoutLineEndLoadsWhole) {
  ASSERT_EQ(Run("Load " FIXTURES "/last_line_unterminated.hex"), err::kOk);
  EXPECT_EQ(Read(0x1000, 3), (std::vector<std::uint8_t>{0x61, 0x62, 0x63}));
  EXPECT_EQ(Read(0x1010, 4), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
  ASSERT_EQ(Run("Load " FIXTURES "/crlf_unterminated.s19"), err::kOk);
  EXPECT_EQ(Read(0x200, 4), (std::vector<std::uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_EQ(PC(), 0x200);
}

TEST_F(HexFilesTest, LoadArgumentErrors) {
  console->PushKey(key::kEsc);  // alone: the Load dialog, cancelled
  EXPECT_EQ(Run("Load"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(Run("Load " + Path("missing.hex")), err::kErrorText);
  EXPECT_EQ(d().ErrorText, "Cannot open " + Path("missing.hex"));
  WriteFile(Path("ok.hex"), ":02100000112245\n");
  EXPECT_EQ(Run("Load " + Path("ok.hex") + " 1A."), err::kIllegalDigit);
  EXPECT_EQ(Read(0x1000, 2), (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(Run("Load " + dir.string()), err::kErrorText);  // opens, but cannot be read
  EXPECT_EQ(d().ErrorText, "Cannot read " + dir.string());
  BreakFlag = 1;
  EXPECT_EQ(Run("Load " + Path("ok.hex")), err::kAborted);
}

TEST_F(HexFilesTest, SaveWritesRecordsThatObjcopyReadsBack) {
  Write(0x1000, std::vector<std::uint8_t>(0x20, 0));
  Write(0x1020, std::vector<std::uint8_t>(program.begin(), program.begin() + 0x25));
  ASSERT_EQ(Run("Save " + Path("out.hex") + " 1000 45"), err::kOk);
  std::string text = ReadFile(Path("out.hex"));
  EXPECT_EQ(text.substr(0, 76), ":20100000" + std::string(64, '0') + "D0\n");
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  ASSERT_EQ(lines.size(), 3u);  // 32, 32 and 5 bytes, no end record
  EXPECT_EQ(lines[1].substr(0, 9), ":20102000");
  EXPECT_EQ(lines[2].substr(0, 9), ":05104000");
  EXPECT_EQ(DataLines(1)[0], "Saving address 1040");

  std::string back = Path("back.bin");
  std::string line = std::string(OBJCOPY) + " -I ihex -O binary " + Path("out.hex") + " " + back;
  ASSERT_EQ(std::system(line.c_str()), 0);
  std::string bytes = ReadFile(back);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), Read(0x1000, 0x45));
}

TEST_F(HexFilesTest, SaveAcrossTheTopContinuesAtZeroAndLoadsBack) {
  Write(0xFFE0, std::vector<std::uint8_t>(program.begin(), program.begin() + 0x40));
  ASSERT_EQ(Run("Save " + Path("wrap.hex") + " FFE0 40"), err::kOk);
  std::string text = ReadFile(Path("wrap.hex"));
  EXPECT_EQ(text.substr(0, 9), ":20FFE000");
  EXPECT_EQ(text.substr(text.find('\n') + 1, 9), ":20000000");
  OpenSimulation();
  ASSERT_EQ(Run("Load " + Path("wrap.hex") + " 5000"), err::kOk);
  EXPECT_EQ(Read(0x4FE0, 0x40), std::vector<std::uint8_t>(program.begin(), program.begin() + 0x40));
}

TEST_F(HexFilesTest, SaveArgumentErrorsLeaveAnExistingFileAlone) {
  WriteFile(Path("keep.hex"), ":02100000112245\n");
  EXPECT_EQ(Run("Save " + Path("keep.hex") + " 1000 NOWHERE"), err::kNoSuchSymbol);
  EXPECT_EQ(Run("Save " + Path("keep.hex") + " 1000"), err::kOperandMissing);
  EXPECT_EQ(ReadFile(Path("keep.hex")), ":02100000112245\n");
  // Alone: the Save dialog.  An existing file asks first; Cancel goes back
  // to the dialog, and Esc there leaves without writing.
  ASSERT_EQ(Run("LoadSpec " + Path("*.hex")), err::kOk);
  console->PushKeys("keep.hex\t\t1000\t2\r");
  console->PushKey(AltKeyOf('c'));
  console->PushKey(key::kEsc);
  EXPECT_EQ(Run("Save"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(d().CommandBuffer[0], '\0');
  EXPECT_EQ(ReadFile(Path("keep.hex")), ":02100000112245\n");
  EXPECT_EQ(Run("Save " + Path("no/such/dir.hex") + " 0 10"), err::kErrorText);
  EXPECT_EQ(Run("Save /dev/full 0 10"), err::kErrorText);  // a full disk is no success
  EXPECT_EQ(d().ErrorText, "Cannot write /dev/full");
}

TEST_F(HexFilesTest, LoadAndSaveAloneRunTheLinesTheirDialogsBuild) {
  // Relative names keep the built lines within a command line.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ASSERT_EQ(Run("LoadSpec *.hex"), err::kOk);
  WriteFile("in.hex", ":02100000112245\n");
  console->PushKeys("in.hex\t\t200\r");  // name, list, offset
  EXPECT_EQ(Run("Load"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_STREQ(d().CommandBuffer, "Load in.hex 200");
  EXPECT_EQ(Read(0x1200, 2), (std::vector<std::uint8_t>{0x11, 0x22}));

  // Saving over an existing file: Overwrite writes it.
  WriteFile("out.hex", "old\n");
  console->PushKeys("out.hex\t\t1200\t2\r");
  console->PushKey(AltKeyOf('o'));
  EXPECT_EQ(Run("Save"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_STREQ(d().CommandBuffer, "Save out.hex 1200 2");
  EXPECT_EQ(ReadFile("out.hex").substr(0, 13), ":021200001122");

  // A line the dialog built that fails is the command's failure, and the
  // line stays for the error box.
  WriteFile("bad.hex", ":zz\n");
  console->PushKeys("bad.hex\t\t\r");
  EXPECT_EQ(Run("Load"), err::kUnknownFileFormat);
  EXPECT_STREQ(d().CommandBuffer, "Load bad.hex 200");
  std::filesystem::current_path(home);
}

TEST_F(HexFilesTest, LoadSpecKeepsTheMaskUnchecked) {
  EXPECT_EQ(Run("LoadSpec *.s19\r\n"), err::kOk);
  EXPECT_EQ(d().memory().LoadSpec, "*.s19");
}

}  // namespace
}  // namespace quarx::testing

namespace quarx::testing {
namespace {

// On a real board over a pty, with a banked window: a file loads into the
// bank its offset names, its start record reaches the board's registers,
// and Save reads the same bank back.
TEST_F(MemoryTest, LoadAndSaveOnABankedBoard) {
  OpenBoard({"--buffer", "60", "--window", "0x8000,0xBFFF,4"});
  if (IsSkipped()) return;
  WriteFile(Path("in.hex"), ":0400000300000010E9\n:040010001122334442\n");
  ASSERT_EQ(Run("Load " + Path("in.hex") + " 2:8000"), err::kOk);
  std::vector<std::uint8_t> bytes(4);
  ASSERT_EQ(d().link().ReadTargetMemory(bytes.data(), 4, {2, 0x8010}), err::kOk);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Read(0x8010, 4), std::vector<std::uint8_t>(4, 0));  // page 0 untouched
  RegisterBlock block{};
  ASSERT_EQ(d().link().ReadRegisters(block), err::kOk);
  EXPECT_EQ(block[reg::kPC] | block[reg::kPC + 1] << 8, 0x8010);
  EXPECT_EQ(block[reg::kPG], 2);
  EXPECT_EQ(DataLines(1)[0], "Loading address 02:8010");

  ASSERT_EQ(Run("Save " + Path("out.hex") + " 2:8010 4"), err::kOk);
  EXPECT_EQ(ReadFile(Path("out.hex")), ":0480100011223344C2\n");
  ASSERT_EQ(Run("Dump 2:8010 4"), err::kOk);
  EXPECT_EQ(DataLines(1)[0].substr(0, 21), "02:8010  11 22 33 44 ");
}

}  // namespace
}  // namespace quarx::testing
