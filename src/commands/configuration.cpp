/*
 * Applies start-up settings from the configuration file and from command-line options.
 * ReadConfiguration finds the file, reads it through a CommandFiles of its own, checks each line's
 * length and then runs it with the ordinary command handlers, provided its keyword is on the
 * permitted list. The first failing line ends the reading, while the lines before it keep their
 * effect. TakeSetting works apart from this and writes straight into Settings.
 */
#include "commands/configuration.h"

#include <unistd.h>

#include <climits>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "commands/command_files.h"
#include "commands/session.h"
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

// Matches the word against the permitted list first, then looks up the list's own spelling in the
// command tables, the processor table before the main one. The first match in the list decides: if
// neither table has it, the result is null and no later entry is tried.
const CommandEntry* ConfigurationCommand(const char* keyword, int length) {
  for (const char* k : kConfigurationKeywords) {
    if (!SameKeyword(k, keyword, length)) continue;
    for (const CommandEntry* table : {ProcessorCommands, MainCommands}) {
      const int index = FindKeyword(k, static_cast<int>(std::strlen(k)), table);
      if (index >= 0) return &table[index];
    }
    return nullptr;
  }
  return nullptr;
}

// Runs one line; false after printing why it failed.
bool RunConfigurationLine(Session& d, const char* line, const std::string& path, std::FILE* out) {
  char keyword[Session::kCommandLength + 1];
  const char* cursor = line;
  int length = NextToken(cursor, BlankDelimiters, keyword, sizeof keyword);
  // A line without a word counts as a success, so blank lines may separate commands.
  if (length == 0) return true;
  const CommandEntry* command = ConfigurationCommand(keyword, length);
  if (command == nullptr) {
    std::fprintf(out, "\nUnknown command from %s: >%s<\a", path.c_str(), line);
    return false;
  }
  SkipBlanks(cursor);
  Status status = RunCommand(d, *command, cursor);
  if (status != err::kOk) {
    std::fprintf(out, "\nError %s in command from %s: >%s<\a", ErrorMessage(status).c_str(),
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
  // The upper-case name wins when both exist, and a mixed-case spelling is not tried. The test is
  // for existence only, so the returned path may still fail to open.
  for (const std::string& name : {std::string(upperName), lower})
    if (access((prefix + name).c_str(), F_OK) == 0) return prefix + name;
  return "";
}

bool ReadConfiguration(Session& d, const std::string& programDirectory, std::FILE* out) {
  std::string path = FindProgramFile("", "QUARX.CFG");
  if (path.empty()) path = FindProgramFile(programDirectory, "QUARX.CFG");
  if (path.empty()) return true;
  std::FILE* file = std::fopen(path.c_str(), "r");
  // A file that exists but cannot be opened is treated like a missing one.
  if (file == nullptr) return true;
  // The reader is separate from the session's own play stack, and its destructor closes the file
  // when a failing line leaves the loop early.
  CommandFiles reader;
  reader.Push(file, path);
  char line[Session::kCommandFileLineLength + 1];
  bool ok = true;
  while (ok && reader.ReadLine(line, sizeof line)) {
    // The check comes before the line runs, since ReadLine may have cut the text and a shortened
    // command could do something else.
    if (std::string problem = reader.LongLineProblem(line); !problem.empty()) {
      std::fprintf(out, "\n%s\a", problem.c_str());
      return false;
    }
    ok = RunConfigurationLine(d, line, path, out);
  }
  return ok;
}

std::string ExecutableDirectory(const char* argv0) {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned count. If
  // the call fails, argv0 is used, and a name without a slash gives ".".
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : argv0;
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// Matches one option by the rules of scanf's %i conversions; the whole
// pattern must match, text after the last number is ignored.
bool TakeSetting(Settings& s, const std::string& option) {
  // Values are read into locals first, so a partial match such as "COM1" without a baud rate
  // leaves the settings untouched.
  int port = 0, baud = 0, value = 0;
  // %i takes the base from the prefix: "COM2=9600" and "COM2=0x2580" both give port 2 and 9600
  // baud, while a leading 0 means octal.
  if (std::sscanf(option.c_str(), "COM%i=%i", &port, &baud) == 2) {
    s.CommPort = port;
    s.BaudRate = static_cast<unsigned>(baud);
    return true;
  }
  if (std::sscanf(option.c_str(), "SHOW=%i", &value) == 1) {
    s.ShowComm = value;
    return true;
  }
  if (std::sscanf(option.c_str(), "LINES=%i", &value) == 1) {
    s.ScreenLines = value;
    return true;
  }
  return false;
}

}  // namespace quarx
