/*
 * Checks that command files, when played into a fresh debugger, define the symbols and source
 * lines their text announces. Each fixture is read twice: once by a small parser here that
 * collects the expectations, once by the debugger itself. The debugger's symbol table and source
 * files are then queried for each expectation, so the lookups must come after the playing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_debugger.h"
#include "../support/played_commands.h"
#include "engine/nexpr.h"
#include "engine/symbol_table.h"
#include "engine/source_files.h"

namespace quarx {
namespace {

struct Expectation {
  std::vector<std::pair<std::string, std::string>> symbols;  // name, value text
  struct Line {
    std::string file;
    unsigned number;
    unsigned address;
  };
  std::vector<Line> lines;
};

// Reads what a command file says, independently of the debugger's parser:
// DEF/DEFB name value, FILE name [base], LINE number hex-address.
Expectation Read(const std::string& path) {
  Expectation e;
  std::ifstream in(path);
  // Carries over from one text line to the next: a LINE belongs to the latest FILE above it.
  std::string file;
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text);
    std::string keyword, a, b;
    // Words missing from a line leave their strings empty; a FILE's base lands in b and goes
    // unused.
    words >> keyword >> a >> b;
    for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A name with a leading '-' is not recorded as a definition.
    if ((keyword == "DEF" || keyword == "DEFB" || keyword == "DEFBASE") && a[0] != '-')
      e.symbols.emplace_back(a, b);
    else if (keyword == "FILE")
      file = a;
    else if (keyword == "LINE")
      e.lines.push_back({file, static_cast<unsigned>(std::stoul(a)),
                         static_cast<unsigned>(std::stoul(b, nullptr, 16))});
  }
  return e;
}

// Plays prelude lines and then the file through the main loop; no line may
// fail (a failure would show the Error box and ring the bell).
void Play(testing::TestDebugger& t, const std::vector<std::string>& prelude,
          const std::string& path) {
  for (const std::string& line : prelude) ASSERT_EQ(t.Run(line.c_str()), err::kOk) << line;
  PlayCommandFile(t, path);
}

void Check(testing::TestDebugger& t, const Expectation& e) {
  Debugger& d = t.d();
  for (const auto& [name, value] : e.symbols) {
    SymbolLookup found = d.symbols().FindSymbolByName(name);
    ASSERT_TRUE(found.found) << name;
    std::uint16_t expected = 0;
    const char* cursor = value.c_str();
    // The debugger evaluates the value text itself, after the file has played, so its own number
    // rules apply and names defined by then can be used.
    ASSERT_EQ(EvalNumber(d, cursor, expected), err::kOk) << value;
    EXPECT_EQ(d.symbols().Record(found.index).address.offset, expected) << name;
  }
  SourceFiles& files = d.sources();
  for (const auto& line : e.lines) {
    int file = files.FindSourceFile(line.file);
    // An index at or above the file count means the name was not found.
    ASSERT_LT(file, files.FileCount()) << line.file;
    TargetAddress at{};
    ASSERT_EQ(files.FindLineAddress(file, line.number, at), 0) << line.file << ":" << line.number;
    EXPECT_EQ(at.offset, line.address) << line.file << ":" << line.number;
  }
}

struct Case {
  const char* file;
  std::vector<std::string> prelude;  // definitions a command file refers to
};

TEST(RoundTrip, ClassicConverterOutputDefinesSymbolsAndLines) {
  const Case cases[] = {
      {"qxamap/prog.cmd", {}},
      {"qxalst/prog.cmd", {"DEF PROG_CODE 0", "DEF PROG_DATA 0"}},
      {"qxalst/dir-prog.cmd", {"DEF PROG_CODE 0", "DEF PROG_DATA 0"}},
      {"qxmlst/prog.cmd", {}},
      {"qxdlst/test.cmd", {}},
      {"qxplst/prog.cmd", {}},
      {"qxbmap/prog.cmd", {}},
      {"qxztab/prog.cmd", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing::TestDebugger t;
    std::string path = std::string(FIXTURES) + "/" + c.file;
    // Prelude definitions are not in the expectations, since only the fixture is read.
    Expectation e = Read(path);
    // Without this, a fixture that yielded no expectations would pass with nothing compared; one
    // kind alone is enough.
    EXPECT_FALSE(e.symbols.empty() && e.lines.empty());
    Play(t, c.prelude, path);
    Check(t, e);
  }
}

}  // namespace
}  // namespace quarx
