// Command-line options: COMx=baud, SHOW=n, LINES=n and @cmdfile, and
// --help and --version.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/command_files.h"
#include "commands/configuration.h"
#include "tui/debugger.h"
#include "tui/startup.h"
#include "target/register_table.h"

namespace quarx {

// Starts with line breaks because both users print it directly after a line that has not been
// ended.
const char* const UsageText =
    "\n\nQuarx command line options:\n"
    "  COMx=baud (x=0, 1, 2, 3, or 4; baud=300 to 57600)\n"
    "       COM0=0 partially simulates target\n"
    "  LINES=n (number of display lines: n=25, 43, or 50)\n"
    "  SHOW=1 to display target communications in hex\n"
    "  @cmdfile.ext to specify file of Quarx commands to execute\n"
    "  --help to show this text, --version to show the version\n"
    "  --batch to play a command file with no screen (see quarx --batch --help)\n"
    "\n"
    "  Colors and other options may be set in QUARX.CFG\n";

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char may hold.
std::string Upper(const char* text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Returns 0 once a text has been printed and -1 if neither option is present. The first match
// wins, and case counts here.
int TakeInformationOptions(int argc, char** argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(out, "Quarx: remote debugger version 2.5.  %s\n", ProcessorVersionText);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fprintf(out, "Usage: quarx [COMx=baud] [LINES=n] [SHOW=1] [@cmdfile]%s", UsageText);
      return 0;
    }
  }
  return -1;
}

// Arguments take effect from left to right. The first bad one stops the loop, but settings taken
// before it stay changed.
bool TakeOptions(Debugger& d, int argc, char** argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '@') {
      // The file name keeps its case: file systems here tell case apart.
      std::FILE* file = std::fopen(arg + 1, "r");
      if (file == nullptr) {
        std::fprintf(out, "\nCan't open command file %s", arg + 1);
        return false;
      }
      // Reached only when the new file is open, so a bad name leaves the current command files
      // alone.
      d.files().CloseAll();
      d.files().Push(file, arg + 1);
      continue;
    }
    // Makes com1=9600 the same as COM1=9600. The error message shows the upper-case form too.
    std::string option = Upper(arg);
    if (!TakeSetting(d.settings, option)) {
      std::fprintf(out, "\nUnknown option: %s%s", option.c_str(), UsageText);
      return false;
    }
  }
  return true;
}

}  // namespace quarx
