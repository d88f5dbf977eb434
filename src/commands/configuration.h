// The configuration file QUARX.CFG, read before the screen exists.
#pragma once

#include <cstdio>
#include <string>

namespace quarx {

class Session;
struct Settings;

// Reads QUARX.CFG from the current directory, else from the program's
// directory.  Returns false after printing the failing line's message to
// out; a missing file is no error.
bool ReadConfiguration(Session& d, const std::string& programDirectory, std::FILE* out);

// Finds a file the program looks up itself, in either letter case, in a
// directory ("" for the current one).  Returns the path, or "".
std::string FindProgramFile(const std::string& directory, const char* upperName);

// The folder of the program's executable.
std::string ExecutableDirectory(const char* argv0);

// Takes one command-line setting, in upper case: COMx=baud, SHOW=n or
// LINES=n.  False when it is none of them.
bool TakeSetting(Settings& s, const std::string& option);

}  // namespace quarx
