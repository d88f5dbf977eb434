// Every converter keeps the user's files: an output that is one of the
// inputs (by any name) is refused before anything is written, a run that
// fails leaves an existing output byte for byte as it was, and a run that
// succeeds replaces the output's contents only, keeping its mode and any
// symbolic link leading to it.  No temporary file is ever left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using qxtest::ReadFile;
using qxtest::WriteFile;

struct Tool {
  const char* name;
  const char* path;
  const char* input;      // its input file's name
  std::string contents;   // a small input it converts
  bool optional_dash_o;   // the newer four name their output with -o
  bool reports_on_stdout;
};

const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"qxamap", QXAMAP_PATH, "prog.map", "SYMBOLS -- CLASS P\nh\nh\n START 0100\n", false, false},
      {"qxmlst", QXMLST_PATH, "prog.lst", ReadFile(fs::path(QX_FIXTURES) / "qxmlst/prog.lst"),
       false, false},
      {"qxdlst", QXDLST_PATH, "prog.lst", "SYMBOL TABLE:\nALPHA-----0100\n", false, false},
      {"qxplst", QXPLST_PATH, "prog.lst", "LOOP = 0123\n", false, false},
      {"qxalst", QXALST_PATH, "prog.lst", ReadFile(fs::path(QX_FIXTURES) / "qxalst/prog.lst"),
       false, false},
      {"qxbmap", QXBMAP_PATH, "prog.map", "Global Symbol Table\nSTART 0100 X\n", false, true},
      {"qxztab", QXZTAB_PATH, "prog.sym", "   0100 G START\n", false, true},
      {"qxsdcc", QXSDCC_PATH, "prog.noi", "DEF _main 0x100\n", true, false},
      {"qxgnu", QXGNU_PATH, "prog.nm", "00000100 T start\n", true, false},
      {"qxz80asm", QXZ80ASM_PATH, "prog.lbl", "start:\tequ $0100\n", true, false},
      {"qxpasmo", QXPASMO_PATH, "prog.sym", "START EQU 0100H\n", true, false},
  };
  return tools;
}

// The command line of `tool` converting `input` into `output` (qxmlst's
// debug file is `extra`, or prog.dbg).
std::vector<std::string> Args(const Tool& tool, const std::string& input, const std::string& output,
                              const std::string& extra = "prog.dbg") {
  if (tool.optional_dash_o) return {input, "-o", output};
  if (std::string(tool.name) == "qxmlst") return {input, output, extra};
  return {input, output};
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::string Report(const Tool& tool, const qxtest::ToolResult& result) {
  return tool.reports_on_stdout ? result.out : result.err;
}

TEST(SameFile, EveryConverterRefusesToWriteOverItsInput) {
  for (const Tool& tool : Tools()) {
    // The input by its own name, by another spelling of the path, and by a
    // hard and a symbolic link.
    for (const char* output : {"IN", "./sub/../IN", "hard", "soft"}) {
      SCOPED_TRACE(std::string(tool.name) + " writing to " + output);
      qxtest::WorkDir work;
      const std::string input = tool.input;
      WriteFile(work.path() / input, tool.contents);
      fs::create_directory(work.path() / "sub");
      fs::create_hard_link(work.path() / input, work.path() / "hard");
      fs::create_symlink(input, work.path() / "soft");
      std::string out = output;
      if (std::size_t at = out.find("IN"); at != std::string::npos) out.replace(at, 2, input);
      const std::set<std::string> before = Entries(work.path());

      qxtest::ToolResult result = qxtest::RunTool(tool.path, Args(tool, input, out), work.path());
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(Report(tool, result).find("\nOutput file " + out + " is input file " + input + "\n"),
                std::string::npos)
          << Report(tool, result);
      EXPECT_EQ(ReadFile(work.path() / input), tool.contents);
      EXPECT_EQ(Entries(work.path()), before);
    }
  }
}

TEST(SameFile, QxmlstRefusesADebugFileThatIsTheInputOrTheCommandFile) {
  const Tool& tool = Tools()[1];
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"prog.lst", "prog.cmd", "prog.lst"}, "\nOutput file prog.lst is input file prog.lst\n"},
      {{"prog.lst", "prog.cmd", "./prog.cmd"}, "\nOutput files prog.cmd and ./prog.cmd are one file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    qxtest::WorkDir work;
    WriteFile(work.path() / "prog.lst", tool.contents);
    qxtest::ToolResult result = qxtest::RunTool(tool.path, c.args, work.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(work.path() / "prog.lst"), tool.contents);
    EXPECT_EQ(Entries(work.path()), std::set<std::string>{"prog.lst"});
  }
}

const std::string kKept = "DEF KEPT 01234\n";

// Runs `args` with `program`, an existing keep.cmd in place, and checks that
// the run failed and left keep.cmd and nothing else new behind.
void ExpectFailedRunKeeps(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input, const std::string& contents,
                          const std::string& message) {
  qxtest::WorkDir work;
  WriteFile(work.path() / input, contents);
  WriteFile(work.path() / "keep.cmd", kKept);
  const std::set<std::string> before = Entries(work.path());
  qxtest::ToolResult result = qxtest::RunTool(program, args, work.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE((result.out + result.err).find(message), std::string::npos) << result.out << result.err;
  EXPECT_EQ(ReadFile(work.path() / "keep.cmd"), kKept);
  EXPECT_EQ(Entries(work.path()), before);
}

TEST(FailedRun, NewerConvertersLeaveTheCommandFileAsItWas) {
  // An input with nothing in it fails the run.
  for (const Tool& tool : Tools()) {
    if (!tool.optional_dash_o) continue;
    SCOPED_TRACE(tool.name);
    ExpectFailedRunKeeps(tool.path, Args(tool, tool.input, "keep.cmd"), tool.input, "",
                         std::string(tool.name) + ": keep.cmd left as it was");
  }
}

TEST(FailedRun, QxmlstWithoutItsDebugFileLeavesTheCommandFile) {
  const Tool& tool = Tools()[1];
  ExpectFailedRunKeeps(tool.path, Args(tool, tool.input, "keep.cmd", "nodir/prog.dbg"), tool.input,
                       tool.contents, "Cannot open output source debug file nodir/prog.dbg");
}

// Many symbols in the input format of `tool`.
std::string ManySymbols(const Tool& tool) {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    char line[64];
    if (std::string(tool.name) == "qxztab") {
      std::snprintf(line, sizeof line, "   %04X G SYMBOL%d\n", i, i);
    } else {
      std::snprintf(line, sizeof line, "DEF _symbol%d 0x%X\n", i, i);
    }
    text += line;
  }
  return text;
}

TEST(FailedRun, OutputCutShortByAFileSizeLimitLeavesTheOldFile) {
  // The shell limits the size of files the converter writes to 2 KB (and
  // ignores the signal of going past it), so writing the command file fails
  // part way, as on a full disk.
  for (const Tool& tool : {Tools()[6], Tools()[7]}) {
    SCOPED_TRACE(tool.name);
    std::vector<std::string> args{"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", tool.path};
    for (const std::string& arg : Args(tool, tool.input, "keep.cmd")) args.push_back(arg);
    ExpectFailedRunKeeps("/bin/sh", args, tool.input, ManySymbols(tool),
                         "Cannot write output file keep.cmd");
  }
}

TEST(SuccessfulRun, ReplacesTheContentsKeepingModeAndLinks) {
  for (const Tool& tool : Tools()) {
    SCOPED_TRACE(tool.name);
    qxtest::WorkDir work;
    WriteFile(work.path() / tool.input, tool.contents);
    // The expected output, written to a new file.
    qxtest::ToolResult first = qxtest::RunTool(tool.path, Args(tool, tool.input, "new.cmd"), work.path());
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string expected = ReadFile(work.path() / "new.cmd");
    ASSERT_NE(expected, "");
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(work.path() / "new.cmd").permissions(), fs::perms(0666 & ~mask));

    // An existing file of mode 0640 reached through a symbolic link.
    WriteFile(work.path() / "real.cmd", kKept + kKept);
    fs::permissions(work.path() / "real.cmd", fs::perms(0640));
    fs::create_symlink("real.cmd", work.path() / "link.cmd");
    qxtest::ToolResult second =
        qxtest::RunTool(tool.path, Args(tool, tool.input, "link.cmd"), work.path());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(fs::is_symlink(work.path() / "link.cmd"));
    EXPECT_EQ(ReadFile(work.path() / "real.cmd"), expected);
    EXPECT_EQ(fs::status(work.path() / "real.cmd").permissions(), fs::perms(0640));
    std::set<std::string> names{tool.input, "new.cmd", "real.cmd", "link.cmd"};
    if (std::string(tool.name) == "qxmlst") names.insert("prog.dbg");
    EXPECT_EQ(Entries(work.path()), names);
  }
}

}  // namespace
