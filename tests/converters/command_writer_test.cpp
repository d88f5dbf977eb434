// The writer every converter's command file goes through: no line longer
// than the debugger reads whole, no value or line number it would cut to 16
// bits, and FILE lines that name a deep absolute path relative to the current
// directory, or leave that file's lines out when even that is too long.
#include "command_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using qxconv::CommandWriter;

// Collects what a writer wrote and warned.
class Written {
 public:
  Written()
      : out_(open_memstream(&text_, &text_size_)),
        warnings_(open_memstream(&warned_, &warned_size_)),
        writer_(out_, qxconv::Reporter{warnings_, "test"}) {}
  ~Written() {
    Close();
    std::free(text_);
    std::free(warned_);
  }
  CommandWriter& writer() { return writer_; }
  std::string Text() {
    Close();
    return std::string(text_, text_size_);
  }
  std::string Warnings() {
    Close();
    return std::string(warned_, warned_size_);
  }

 private:
  void Close() {
    if (out_ != nullptr) std::fclose(out_);
    if (warnings_ != nullptr) std::fclose(warnings_);
    out_ = warnings_ = nullptr;
  }
  char* text_ = nullptr;
  char* warned_ = nullptr;
  std::size_t text_size_ = 0, warned_size_ = 0;
  std::FILE* out_;
  std::FILE* warnings_;
  CommandWriter writer_;
};

// Runs in a fresh directory, as the current one, three levels of long names
// deep, so that an absolute path is longer than a command line.
class InDeepDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    deep_ = work_.path() / std::string(90, 'a') / std::string(90, 'b') / std::string(90, 'c');
    fs::create_directories(deep_);
    fs::current_path(deep_);
  }
  void TearDown() override { fs::current_path(home_); }

  qxtest::WorkDir work_;
  fs::path home_, deep_;
};

TEST(CommandWriter, LeavesOutWhatTheDebuggerCannotTake) {
  Written w;
  CommandWriter& out = w.writer();
  const std::string longest(qxconv::kLongestCommandLine - 4, 'x');
  EXPECT_TRUE(out.Write("REM %s", longest.c_str()));
  EXPECT_FALSE(out.Write("REM %sy", longest.c_str()));
  EXPECT_TRUE(out.Symbol("DEF %s 0%lX", "TOP", 0xFFFF));
  EXPECT_FALSE(out.Symbol("DEF %s 0%lX", "OVER", 0x10000));
  EXPECT_FALSE(out.Symbol("DEF %s 0%lX", "1bad", 5));  // silently: listings are full of such words
  EXPECT_TRUE(out.File("main.asm"));
  EXPECT_TRUE(out.Line("LINE %lu %lX", 65535, 0xFFFF));
  EXPECT_FALSE(out.Line("LINE %lu %lX", 65536, 0x100));
  EXPECT_FALSE(out.Line("LINE %lu %lX", 7, 0x10000));
  EXPECT_EQ(out.Entries(), 3);
  EXPECT_EQ(w.Text(), "REM " + longest + "\nDEF TOP 0FFFF\nFILE main.asm\nLINE 65535 FFFF\n");
  EXPECT_EQ(w.Warnings(),
            "\ntest: line left out: 256 characters, the debugger reads 255: REM "
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."
            "\ntest: symbol OVER left out: value 10000 is not a 16-bit address"
            "\ntest: line 65536 at 100 left out: out of the debugger's range"
            "\ntest: line 7 at 10000 left out: out of the debugger's range");
}

TEST_F(InDeepDirectory, FileLinesNameDeepPathsRelativeOrLeaveTheirLinesOut) {
  Written w;
  CommandWriter& out = w.writer();
  const std::string here = (deep_ / "sub" / "main.s").string();
  const std::string elsewhere = "/" + std::string(130, 'n') + "/" + std::string(130, 'm') + "/x.s";
  ASSERT_GT(here.size(), qxconv::kLongestCommandLine);
  EXPECT_TRUE(out.File(here, " BASE"));
  EXPECT_TRUE(out.Line("LINE %lu %lX", 1, 0x100));
  EXPECT_FALSE(out.File(elsewhere));
  EXPECT_FALSE(out.Line("LINE %lu %lX", 2, 0x200));  // would land in sub/main.s
  EXPECT_TRUE(out.File("short.s"));
  EXPECT_TRUE(out.Line("LINE %lu %lX", 3, 0x300));
  EXPECT_EQ(w.Text(), "FILE sub/main.s BASE\nLINE 1 100\nFILE short.s\nLINE 3 300\n");
  EXPECT_EQ(w.Warnings(), "\ntest: source file " + here +
                              " named sub/main.s, relative to this directory, to fit the "
                              "debugger's line\ntest: lines of " + elsewhere +
                              " left out: its FILE line would be longer than 255 characters");
}

TEST_F(InDeepDirectory, ListingNamedByItsAbsolutePathGivesARelativeFileLine) {
  qxtest::WriteFile(deep_ / "test.lst",
                    qxtest::ReadFile(fs::path(QX_FIXTURES) / "qxdlst/test.lst"));
  qxtest::ToolResult result = qxtest::RunTool(QXDLST_PATH, {(deep_ / "test.lst").string()}, deep_);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, qxtest::ReadFile(fs::path(QX_FIXTURES) / "qxdlst/test.cmd"));
  EXPECT_NE(result.err.find("named TEST.ASM, relative to this directory"), std::string::npos)
      << result.err;
}

}  // namespace
