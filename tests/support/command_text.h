// Test helpers: run a converter and read back the command file it wrote the
// way the debugger's DEF, FILE and LINE commands read it.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qxtest {

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `command` through the shell.
RunResult Run(const std::string& command);

// Contents of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);

struct LineAt {
  std::string file;
  unsigned line;
  unsigned address;
  auto operator<=>(const LineAt&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LineAt& at) {
  return out << at.file << ":" << at.line << "@" << std::hex << at.address << std::dec;
}

struct Commands {
  std::map<std::string, unsigned> symbols;
  std::vector<std::string> files;  // in FILE order
  std::vector<LineAt> lines;
  std::vector<std::string> errors;  // what the debugger would refuse

  std::set<std::pair<unsigned, unsigned>> LinesOf(const std::string& file) const;
};

// Reads command-file text.  Anything the debugger would refuse while playing
// (an unknown command, a bad name, a LINE before any FILE, a second line at
// one address, a trailing blank) is recorded in `errors`.
Commands ParseCommands(const std::string& text);

}  // namespace qxtest
