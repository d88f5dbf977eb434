#include "commands/configuration.h"

#include <unistd.h>

#include <cctype>
#include <cstring>

#include "commands/command_files.h"
#include "commands/debugger.h"
#include "commands/dispatcher.h"

namespace quarx {
namespace {

// The commands a configuration file may hold.  Each runs the handler of the
// main-table command of the same name; settings commands only store their
// value while the screen is not up.
constexpr const char* kConfigurationKeywords[] = {
    "Case",      "COM0",       "COM1",       "COM2",     "COM3",          "COM4",
    "Define",    "DEF",        "Defbase",    "DEFB",     "Delay",         "Lines",
    "CaptureSpec", "LoadSpec", "PlaySpec",   "ViewSpec", "TraceSpec",     "MainColor",
    "MainHighlight", "MainSelect", "MenuColor", "MenuHighlight", "MenuSelect", "Rem",
    "Show",      "CPU",
};

CommandHandler ConfigurationHandler(const char* keyword, int length) {
  for (const char* k : kConfigurationKeywords) {
    if (!SameKeyword(k, keyword, length)) continue;
    for (const CommandEntry* table : {ProcessorCommands, MainCommands}) {
      const int index = FindKeyword(k, static_cast<int>(std::strlen(k)), table);
      if (index >= 0) return table[index].handler;
    }
    return nullptr;
  }
  return nullptr;
}

// Runs one line; false after printing why it failed.
bool RunConfigurationLine(Debugger& d, const char* line, const std::string& path, std::FILE* out) {
  char keyword[Debugger::kCommandLength + 1];
  const char* cursor = line;
  int length = NextToken(cursor, BlankDelimiters, keyword, sizeof keyword);
  if (length == 0) return true;
  CommandHandler handler = ConfigurationHandler(keyword, length);
  if (handler == nullptr) {
    std::fprintf(out, "\nUnknown command from %s: >%s<\a", path.c_str(), line);
    return false;
  }
  SkipBlanks(cursor);
  Status status = handler(d, cursor);
  if (status != err::kOk) {
    std::fprintf(out, "\nError %s in command from %s: >%s<\a", ErrorMessage(d, status).c_str(),
                 path.c_str(), line);
    return false;
  }
  return true;
}

}  // namespace

std::string FindProgramFile(const std::string& directory, const char* upperName) {
  std::string lower(upperName);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string prefix = directory.empty() ? "" : directory + "/";
  for (const std::string& name : {std::string(upperName), lower})
    if (access((prefix + name).c_str(), F_OK) == 0) return prefix + name;
  return "";
}

bool ReadConfiguration(Debugger& d, const std::string& programDirectory, std::FILE* out) {
  std::string path = FindProgramFile("", "QUARX.CFG");
  if (path.empty()) path = FindProgramFile(programDirectory, "QUARX.CFG");
  if (path.empty()) return true;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return true;
  CommandFiles reader;
  reader.Push(file, path);
  char line[Debugger::kCommandFileLineLength + 1];
  bool ok = true;
  while (ok && reader.ReadLine(line, sizeof line)) {
    if (std::string problem = reader.LongLineProblem(line); !problem.empty()) {
      std::fprintf(out, "\n%s\a", problem.c_str());
      return false;
    }
    ok = RunConfigurationLine(d, line, path, out);
  }
  return ok;
}

}  // namespace quarx
