// The command line of a batch run:
//   quarx --batch [--keep-going] [COMx=baud] [SHOW=n] [file | -]
#pragma once

#include <string>
#include <vector>

namespace quarx {

extern const char* const BatchUsageText;

struct BatchOptions {
  bool keepGoing = false;
  bool help = false;
  bool version = false;
  std::string file;                   // empty or "-": standard input
  std::vector<std::string> settings;  // COMx=baud and the like, for TakeOptions
};

// True for the arguments of a batch run: --batch among them.
bool IsBatchRun(int argc, char** argv);

// Sorts the arguments (argv[1..]); false, with the reason in problem, when
// they do not make a batch run.
bool TakeBatchOptions(int argc, char** argv, BatchOptions& options, std::string& problem);

}  // namespace quarx
