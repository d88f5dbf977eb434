// Runs a program to its end the way a CI job or a shell script does: its
// arguments, extra environment, working folder and standard input given,
// standard output and standard error kept apart.  A program still running
// at the time limit is killed, and the run says so.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quarx::testing {

struct ProgramRun {
  std::vector<std::string> args;         // args[0] is the program's path
  std::vector<std::string> environment;  // NAME=value, added to ours
  std::string directory;                 // empty: ours
  std::string input;                     // its standard input, then end of file
  std::chrono::seconds limit{60};
  // Called with the standard output so far whenever more came, as a user
  // watching it would be (to press Ctrl-C, say).
  std::function<void(pid_t program, const std::string& out)> watch;
};

struct ProgramResult {
  int status = -1;  // the exit status; 128 + n for a signal
  bool timedOut = false;
  std::string out, err;
};

ProgramResult RunProgram(const ProgramRun& run);

}  // namespace quarx::testing
