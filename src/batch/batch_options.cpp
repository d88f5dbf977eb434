/*
 * Sorts the arguments in one pass and leaves settings as raw text for a later step to interpret.
 * The order of the tests decides: known switches, then other dashes, then settings, and what
 * remains is the command file.
 */
#include "batch/batch_options.h"

#include <cstring>

namespace quarx {

const char* const BatchUsageText =
    "usage: quarx --batch [--keep-going] [COMx=baud] [SHOW=n] [file | -]\n"
    "  Plays the command file (standard input without one, or with -) against\n"
    "  the target, with no screen: messages go to standard output a line each,\n"
    "  errors to standard error as file:line: message.  The exit status is 0\n"
    "  when every line succeeded, else 1; the run ends at the first failure\n"
    "  unless --keep-going is given.\n";

bool IsBatchRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--batch") == 0) return true;
  return false;
}

bool TakeBatchOptions(int argc, char** argv, BatchOptions& options, std::string& problem) {
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--batch") continue;
    if (arg == "--keep-going") {
      options.keepGoing = true;
    } else if (arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to get here; it is taken as the file name below.
      problem = "unknown option " + arg;
      return false;
    } else if (arg.find('=') != std::string::npos && arg.find('/') == std::string::npos) {
      // A slash makes it a path even with "=" in it: COM1=9600 is a setting, ./a=b a file.
      options.settings.push_back(arg);
    } else if (haveFile) {
      problem = "one command file at most (" + options.file + " and " + arg + ")";
      return false;
    } else {
      options.file = arg;
      haveFile = true;
    }
  }
  return true;
}

}  // namespace quarx
