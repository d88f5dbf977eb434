// Load and Save against files written and read by independent tools:
// binutils' objcopy and srecord's srec_cat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/nexpr.h"
#include "../../support/status_text.h"
#include "memory_fixture.h"
#include "tui/keys.h"
#include "tui/viewer_rows.h"
#include "engine/registers.h"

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
  // Runs a tool that writes the file given last on its command line.
  std::string Tool(const std::string& command, const std::string& name) {
    std::string out = Path(name);
    std::string line = command + " " + out;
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
      // S3 records and an S7 start, all within 16 bits.
      {Make("e.s19", kObjcopy + "-O srec --srec-forceS3"), "", 0, 0},
      {SrecCat("f.s19", "-motorola -address-length=2 -disable=data-count "
                        "-execution-start-address=0x180"), "FF00", 0x0000, 0x0080},
      {SrecCat("g.hex", "-intel -address-length=2"), "", 0x100, 0x7777},
      // Type 04 upper addresses of 0 and a type 05 start.
      {SrecCat("h.hex", "-intel -execution-start-address=0x120"), "", 0x100, 0x120},
      // S2 records with an S5 count and an S8 start; S3 records of 250
      // bytes with a count; Intel records of 255 bytes.
      {SrecCat("i.s28", "-motorola -address-length=3 -execution-start-address=0x120"), "", 0x100,
       0x120},
      {SrecCat("j.s37", "-motorola -address-length=4 -output-block-size=250"), "", 0x100, 0x7777},
      {SrecCat("k.hex", "-intel -output-block-size=255"), "", 0x100, 0x7777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    OpenSimulation();
    ASSERT_EQ(d().regs().SetPC({0, 0x7777}), err::kOk);
    Status status = Run("Load " + c.file + " " + c.offset);
    EXPECT_EQ(status, err::kOk) << ErrorMessage(status);
    EXPECT_EQ(Read(c.at, program.size()), program);
    EXPECT_EQ(PC(), c.pc);
    EXPECT_EQ(d().memory().LoadFileName, c.file);
  }
}

// Every record is verified: one that disagrees with itself stops Load with
// "Bad data in file" naming its line and what is wrong, the records before
// it written and nothing after it.
// The files the Z80 toolchains write for a linked program: SDCC's linker
// output, and binutils' objcopy of a linked COFF program as Intel HEX and
// as S-records.  Memory afterwards holds what srec_cat reads in them.
TEST_F(HexFilesTest, LoadsWhatTheZ80ToolchainsWrite) {
  const std::string made = TOOLCHAIN_PROGRAMS;
  const std::string gnu = made + "/gnu/prog.out";
  const struct {
    std::string file;
    const char* format;  // srec_cat's name of it
    std::uint16_t pc;
  } cases[] = {
      {made + "/sdcc/prog.ihx", "-intel", 0x7777},
      {Tool(std::string(Z80_OBJCOPY) + " -O ihex " + gnu, "gnu.hex"), "-intel", 0x0100},
      {Tool(std::string(Z80_OBJCOPY) + " -O srec " + gnu, "gnu.s19"), "-motorola", 0x0100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    OpenSimulation();
    ASSERT_EQ(d().regs().SetPC({0, 0x7777}), err::kOk);
    const Status loaded = Run("Load " + c.file);
    EXPECT_EQ(loaded, err::kOk) << ErrorMessage(loaded);
    EXPECT_EQ(PC(), c.pc);
    const std::string image = Path("image.bin");
    const std::string line = std::string(SREC_CAT) + " " + c.file + " " + c.format +
                             " -fill 0x00 0x0000 0x10000 -o " + image + " -binary";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
    const std::string expected = ReadFile(image);
    ASSERT_EQ(expected.size(), 0x10000u);
    std::vector<std::uint8_t> memory = Read(0, 0x8000), high = Read(0x8000, 0x8000);
    memory.insert(memory.end(), high.begin(), high.end());
    EXPECT_EQ(memory, std::vector<std::uint8_t>(expected.begin(), expected.end()));
  }
}

TEST_F(HexFilesTest, LoadErrorsAndWhatStaysWritten) {
  const std::string a = ":021000001122BB\n";  // 11 22 at 1000
  const std::string s = "S1051000AABB85\n";   // AA BB at 1000
  const std::string later = ":02100000334477\n";
  const struct {
    std::string text;
    Status status;
    std::string message;
    std::vector<std::uint8_t> at1000;  // bytes at 0x1000 afterwards
  } cases[] = {
      {"", err::kOk, "", {0, 0}},
      {"garbage\n" + a, err::kUnknownFileFormat, "Unknown file format", {0, 0}},
      {a + ":00000001FF\nnot read\n", err::kOk, "", {0x11, 0x22}},
      {s + "S5030001FB\nS9031000EC\nnot read\n", err::kOk, "", {0xAA, 0xBB}},
      {":021000001122BC\n", err::kErrorText, "line 1 (checksum wrong)", {0, 0}},
      {a + ":02100000334478\n", err::kErrorText, "line 2 (checksum wrong)", {0x11, 0x22}},
      {s + "S1051000CCDD42\n", err::kErrorText, "line 2 (checksum wrong)", {0xAA, 0xBB}},
      {a + ":0210000033447\n", err::kErrorText, "line 2 (odd number of digits)", {0x11, 0x22}},
      {a + ":03100000334477\n" + later, err::kErrorText,
       "line 2 (count 03, but 2 data bytes follow)", {0x11, 0x22}},
      {a + ":0110000033447700\n", err::kErrorText,
       "line 2 (count 01, but 3 data bytes follow)", {0x11, 0x22}},
      {a + ":03FFFE00010203FA\n" + later, err::kErrorText, "line 2 (record runs past FFFF)",
       {0x11, 0x22}},
      {a + ":020000021000EC\n" + later, err::kErrorText, "line 2 (base address beyond 64 KB)",
       {0x11, 0x22}},
      {a + ":02100100ZZ44\n", err::kErrorText, "line 2 (not a hex digit)", {0x11, 0x22}},
      {a + "\n" + later, err::kErrorText, "line 2 (not an Intel HEX record)", {0x11, 0x22}},
      {a + "S1051000AABB85\n", err::kErrorText, "line 2 (not an Intel HEX record)",
       {0x11, 0x22}},
      {s + later, err::kErrorText, "line 2 (not an S-record)", {0xAA, 0xBB}},
      {"S1021000\n", err::kErrorText, "line 1 (count 02 too small for an S1 record)", {0, 0}},
      // A long line is one line, never split into records.
      {a + "S10F1000" + std::string(100, '1') + "\n", err::kErrorText,
       "line 2 (not an Intel HEX record)", {0x11, 0x22}},
      {a + ":02100000334477" + std::string(600, ' ') + "x\n", err::kErrorText,
       "line 2 (longer than 521 characters)", {0x11, 0x22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OpenSimulation();
    WriteFile(Path("case.hex"), c.text);
    const Status status = Run("Load " + Path("case.hex"));
    EXPECT_EQ(status, c.status);
    if (status == err::kErrorText) {
      EXPECT_EQ(ErrorMessage(status), "Bad data in file at " + c.message + ": " + Path("case.hex"));
    } else if (status != err::kOk) {
      EXPECT_EQ(ErrorMessage(status), c.message);
    }
    EXPECT_EQ(Read(0x1000, 2), c.at1000);
  }
}

TEST_F(HexFilesTest, StartRecordSetsThePcAndLoadingGoesOn) {
  WriteFile(Path("start.hex"), ":0400000300000120D8\n:021000001122BB\n");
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
  EXPECT_EQ(ComposedError(Run("Load " + Path("missing.hex"))), "Cannot open " + Path("missing.hex"));
  WriteFile(Path("ok.hex"), ":021000001122BB\n");
  EXPECT_EQ(Run("Load " + Path("ok.hex") + " 1A."), err::kIllegalDigit);
  EXPECT_EQ(Read(0x1000, 2), (std::vector<std::uint8_t>{0, 0}));
  // It opens, but cannot be read.
  EXPECT_EQ(ComposedError(Run("Load " + dir.string())), "Cannot read " + dir.string());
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
  ASSERT_EQ(lines.size(), 4u);  // 32, 32 and 5 bytes, and the end record
  EXPECT_EQ(lines[1].substr(0, 9), ":20102000");
  EXPECT_EQ(lines[2].substr(0, 9), ":05104000");
  EXPECT_EQ(lines[3], ":00000001FF");
  EXPECT_EQ(DataLines(1)[0], "Saving address 1040");

  // srec_info takes the file as complete: it warns of nothing.
  const std::string info = Path("info.txt");
  const std::string infoLine =
      std::string(SREC_INFO) + " " + Path("out.hex") + " -intel > " + info + " 2>&1";
  ASSERT_EQ(std::system(infoLine.c_str()), 0);
  EXPECT_EQ(ReadFile(info).find("warning"), std::string::npos) << ReadFile(info);
  EXPECT_NE(ReadFile(info).find("Data:   1000 - 1044"), std::string::npos) << ReadFile(info);

  std::string back = Path("back.bin");
  std::string line = std::string(OBJCOPY) + " -I ihex -O binary " + Path("out.hex") + " " + back;
  ASSERT_EQ(std::system(line.c_str()), 0);
  std::string bytes = ReadFile(back);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), Read(0x1000, 0x45));
}

// No record runs past FFFF: the one at the top ends there and the range
// goes on at 0000, so the file loads back as it was saved.
TEST_F(HexFilesTest, SaveAcrossTheTopContinuesAtZeroAndLoadsBack) {
  Write(0xFFF0, std::vector<std::uint8_t>(program.begin(), program.begin() + 0x10));
  Write(0x0000, std::vector<std::uint8_t>(program.begin() + 0x10, program.begin() + 0x40));
  ASSERT_EQ(Run("Save " + Path("wrap.hex") + " FFF0 40"), err::kOk);
  std::vector<std::string> heads;
  const std::string text = ReadFile(Path("wrap.hex"));
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    heads.push_back(text.substr(start, 9));
  EXPECT_EQ(heads, (std::vector<std::string>{":10FFF000", ":20000000", ":10002000", ":00000001"}));
  OpenSimulation();
  const Status wrapped = Run("Load " + Path("wrap.hex") + " 5000");
  ASSERT_EQ(wrapped, err::kOk) << ErrorMessage(wrapped);
  EXPECT_EQ(Read(0x4FF0, 0x40), std::vector<std::uint8_t>(program.begin(), program.begin() + 0x40));
}

TEST_F(HexFilesTest, SaveArgumentErrorsLeaveAnExistingFileAlone) {
  WriteFile(Path("keep.hex"), ":021000001122BB\n");
  EXPECT_EQ(Run("Save " + Path("keep.hex") + " 1000 NOWHERE"), err::kNoSuchSymbol);
  EXPECT_EQ(Run("Save " + Path("keep.hex") + " 1000"), err::kOperandMissing);
  EXPECT_EQ(ReadFile(Path("keep.hex")), ":021000001122BB\n");
  // Alone: the Save dialog.  An existing file asks first; Cancel goes back
  // to the dialog, and Esc there leaves without writing.
  ASSERT_EQ(Run("LoadSpec " + Path("*.hex")), err::kOk);
  console->PushKeys("keep.hex\t\t1000\t2\r");
  console->PushKey(AltKeyOf('c'));
  console->PushKey(key::kEsc);
  EXPECT_EQ(Run("Save"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(d().CommandBuffer[0], '\0');
  EXPECT_EQ(ReadFile(Path("keep.hex")), ":021000001122BB\n");
  EXPECT_EQ(Run("Save " + Path("no/such/dir.hex") + " 0 10"), err::kErrorText);
  // A full disk is no success.
  EXPECT_EQ(ComposedError(Run("Save /dev/full 0 10")), "Cannot write /dev/full");
}

// The names in the test directory, sorted.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Save writes beside the old file and renames only a complete file over
// it: a Save that saves nothing or is stopped leaves the old file byte for
// byte and no other file behind.  A complete Save keeps the old file's
// permissions and writes through a link to the file it names.
TEST_F(HexFilesTest, SaveKeepsTheOldFileUntilItHasTheNewOne) {
  namespace fs = std::filesystem;
  const std::string old = ":021000001122BB\n";
  WriteFile(Path("keep.hex"), old);
  const std::vector<std::string> before = Names(dir);
  // The count wraps.
  EXPECT_EQ(ComposedError(Run("Save " + Path("keep.hex") + " 0 10000")),
            "Nothing saved: the length is 0 (a length is at most FFFF)");
  EXPECT_EQ(Run("Save " + Path("keep.hex") + " 0 0"), err::kErrorText);
  EXPECT_EQ(ReadFile(Path("keep.hex")), old);
  BreakFlag = 1;
  EXPECT_EQ(Run("Save " + Path("keep.hex") + " 0 100"), err::kAborted);
  BreakFlag = 0;
  EXPECT_EQ(ReadFile(Path("keep.hex")), old);
  EXPECT_EQ(Names(dir), before);

  Write(0x1000, {0x33, 0x44});
  fs::permissions(Path("keep.hex"), fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read);
  fs::create_symlink("keep.hex", Path("link.hex"));
  ASSERT_EQ(Run("Save " + Path("link.hex") + " 1000 2"), err::kOk);
  EXPECT_TRUE(fs::is_symlink(Path("link.hex")));
  EXPECT_EQ(ReadFile(Path("keep.hex")), ":02100000334477\n:00000001FF\n");
  EXPECT_EQ(fs::status(Path("keep.hex")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"keep.hex", "link.hex", "program.bin"}));
}

TEST_F(HexFilesTest, LoadAndSaveAloneRunTheLinesTheirDialogsBuild) {
  // Relative names keep the built lines within a command line.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ASSERT_EQ(Run("LoadSpec *.hex"), err::kOk);
  WriteFile("in.hex", ":021000001122BB\n");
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
  EXPECT_EQ(ReadFile(Path("out.hex")), ":0480100011223344C2\n:00000001FF\n");
  ASSERT_EQ(Run("Dump 2:8010 4"), err::kOk);
  EXPECT_EQ(DataLines(1)[0].substr(0, 21), "02:8010  11 22 33 44 ");
}

}  // namespace
}  // namespace quarx::testing
