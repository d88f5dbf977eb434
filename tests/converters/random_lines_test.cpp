// Every converter fed random lines: arbitrary bytes, NULs, CRs, TABs, very
// long lines and fragments of the words each format is recognised by.  It
// must finish normally (under the sanitizers too), write only LF-ended lines
// the debugger accepts whole, with 16-bit values, and keep qxmlst's LINE
// numbers inside its debug file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "command_writer.h"
#include "frame.h"
#include "tool_runner.h"

namespace {

struct Target {
  const char* name;
  const char* program;
  bool reports_on_stdout;
  std::vector<std::string> words;  // pieces that reach the deeper paths
};

const Target kTargets[] = {
    {"qxamap", QXAMAP_PATH, false,
     {"RELOCATED SEGMENTS :\nh\nh\n", "ABSOLUTE SEGMENTS x\n\n\n", "SYMBOLS -- CLASS P\nh\nh\n",
      "MODULE: m\nh\nh\n", " code 0800 0BFF 0400\n", " sym 0900\n", " 0800 ", "FFFF", " 0 "}},
    {"qxmlst", QXMLST_PATH, false,
     {"0100 3E01             3     ", "                  12       ", " CSEG\n", " DSEG ",
      "VERSION 4.", "NAME.", "0100H", "                                          "}},
    {"qxdlst", QXDLST_PATH, false,
     {"0100  3E 01                 3  ", "SYMBOL TABLE:", "ALPHA-----0100 ", "\f", " -- "}},
    {"qxplst", QXPLST_PATH, false, {"   12 0100 3E01 ", "\f", "LOOP = 0123 ", " = ", "ADD "}},
    {"qxalst", QXALST_PATH, false,
     {"0000 3E01                12  ", "                     2  SEG  code", "@", "\"", "("}},
    {"qxbmap", QXBMAP_PATH, true,
     {"Global Symbol Table\n", "Local Symbol", "START 0100 X ", "Memory Map", "---", " 01 "}},
    {"qxztab", QXZTAB_PATH, true, {"   1F40 G START\n", "   ", " G ", "0100"}},
};

// Characters the lines are made of, NUL included.
constexpr char kFiller[] = "\t \r\0x";
constexpr char kMixed[] = "0123456789ABCDEF \t\f\r\0-=.:";

char Pick(std::mt19937& random, const char* set, std::size_t size) {
  return set[random() % (size - 1)];  // the array's own terminator left out
}

std::string RandomLine(std::mt19937& random, const std::vector<std::string>& words) {
  std::string line;
  switch (random() % 4) {
    case 0:  // any bytes at all
      for (unsigned n = random() % 200; n > 0; --n) line += static_cast<char>(random() % 256);
      break;
    case 1:  // very long: tabs, blanks and words
      for (unsigned n = 150 + random() % 1500; line.size() < n;) {
        line += random() % 3 ? std::string(1, Pick(random, kFiller, sizeof kFiller)) : words[random() % words.size()];
      }
      break;
    default:  // the format's words mixed with digits, blanks and control bytes
      for (unsigned n = random() % 8; n > 0; --n) {
        if (random() % 2) {
          line += words[random() % words.size()];
        } else {
          line += Pick(random, kMixed, sizeof kMixed);
        }
      }
  }
  if (random() % 8) line += random() % 4 ? "\n" : "\r\n";
  return line;
}

// Every line of `text` ends with LF and fits the debugger's line, its DEF
// names are legal and its plain values 16-bit.
void ExpectCommandLines(const std::string& text, const char* what) {
  if (text.empty()) return;
  EXPECT_EQ(text.back(), '\n') << what;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), qxconv::kLongestCommandLine) << what;
    if (line.rfind("DEF", 0) != 0) continue;
    std::istringstream words(line);
    std::string keyword, name, value;
    words >> keyword >> name >> value;
    EXPECT_TRUE(qxconv::IsSymbolName(name)) << what << ": " << line;
    if (value.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos) {
      EXPECT_LE(std::stoull(value, nullptr, 16), 0xFFFFu) << what << ": " << line;
    }
  }
}

// The stream a converter does not report on holds its warnings only.
void ExpectOnlyWarnings(const std::string& text, const std::string& program, const char* what) {
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "") << what;
  while (std::getline(lines, line)) EXPECT_EQ(line.rfind(program + ": ", 0), 0u) << what << ": " << line;
}

std::size_t CountLines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

unsigned LargestLineNumber(const std::string& commands) {
  unsigned largest = 0;
  std::istringstream lines(commands);
  for (std::string line; std::getline(lines, line);) {
    unsigned number = 0;
    if (std::sscanf(line.c_str(), "LINE %u", &number) == 1 && number > largest) largest = number;
  }
  return largest;
}

TEST(RandomLines, NoConverterFailsOrWritesBadLines) {
  constexpr int kFilesPerConverter = 12;
  constexpr int kLinesPerFile = 300;
  std::mt19937 random(20240611);
  for (const Target& target : kTargets) {
    std::size_t definitions = 0;  // shows the words reached the converter's patterns
    for (int file = 0; file < kFilesPerConverter; ++file) {
      qxtest::WorkDir work;
      std::string input;
      for (int i = 0; i < kLinesPerFile; ++i) input += RandomLine(random, target.words);
      qxtest::WriteFile(work.path() / "in.lst", input);
      std::vector<std::string> args{"in.lst", "out.cmd"};
      if (std::string(target.name) == "qxmlst") args.push_back("out.dbg");
      qxtest::ToolResult result = qxtest::RunTool(target.program, args, work.path());
      std::string what = std::string(target.name) + " file " + std::to_string(file);
      ASSERT_EQ(result.status, 0) << what << "\n" << result.err;
      if (target.reports_on_stdout) {
        ExpectOnlyWarnings(result.err, target.name, what.c_str());
      } else {
        EXPECT_EQ(result.out, "") << what;
      }
      std::string commands = qxtest::ReadFile(work.path() / "out.cmd");
      ExpectCommandLines(commands, what.c_str());
      definitions += CountLines(commands);
      if (args.size() == 3) {
        std::string source = qxtest::ReadFile(work.path() / "out.dbg");
        if (!source.empty()) {
          EXPECT_EQ(source.back(), '\n') << what;
        }
        EXPECT_LE(LargestLineNumber(commands), CountLines(source)) << what;
      }
    }
    EXPECT_GT(definitions, static_cast<std::size_t>(kFilesPerConverter)) << target.name;
  }
}

}  // namespace
