// The command language: splitting a line into keyword and argument text,
// finding the keyword in the command tables and calling its handler.
#pragma once

#include <cstdio>
#include <string>

#include "base/status.h"

namespace quarx {

class Debugger;
class ReplacingFile;

// A handler takes the argument text (the rest of the line after the keyword
// and the blanks that follow it; a trailing CR or LF stays in it).
using CommandHandler = Status (*)(Debugger& d, const char* args);

struct CommandEntry {
  const char* keyword;  // the table ends with an empty keyword
  CommandHandler handler;
  // A line of a command file for this command may be longer than a typed
  // line (file names, symbol names, comments and texts).
  bool takesLongLine = false;
};
constexpr bool kTakesLongLine = true;

extern const CommandEntry MainCommands[];
extern const CommandEntry ProcessorCommands[];

// Blank, tab, CR and LF.
extern const char* const BlankDelimiters;

// Skips blanks and tabs (not CR or LF).
void SkipBlanks(const char*& cursor);

// Skips blanks and tabs, then copies the longest run of characters not in
// delimiters into token (NUL-terminated, at most tokenSize - 1 characters
// kept) and advances the cursor past the whole run.  Returns the run length.
int NextToken(const char*& cursor, const char* delimiters, char* token, int tokenSize);

// True when token's first length characters equal keyword (of exactly that
// length) ignoring case: characters are equal when they differ at most in
// the value 0x20.
bool SameKeyword(const char* keyword, const char* token, int length);

// Index of the first entry whose keyword has exactly length characters and
// matches ignoring case (characters equal when they differ at most in 0x20),
// or -1.
int FindKeyword(const char* token, int length, const CommandEntry* table);

// The entry of the line's keyword, or nullptr; *args (when given) is set
// to the argument text.
const CommandEntry* FindCommand(const char* line, const char** args = nullptr);

// Splits and dispatches one line; does not record or display errors.
Status ExecuteCommand(Debugger& d, const char* line);

// Runs a line built by a menu, dialog or click as if typed: records it,
// executes it and shows a failure.  Returns 0.
Status RunCommandLine(Debugger& d, const char* line);

// The message of a status code.
std::string ErrorMessage(Debugger& d, Status code);
// The message followed by what it concerns, when known: "Can't init comm
// port: /dev/ttyUSB0: Permission denied".
std::string ErrorMessage(Debugger& d, Status code, const std::string& detail);

// Takes the next token as a file name and opens it with mode ("r" or "w").
Status OpenFileArgument(Debugger& d, std::string& name, const char*& cursor, const char* mode,
                        std::FILE** file);
// The same for a file written in place of an existing one (ReplacingFile).
Status OpenReplacingFileArgument(Debugger& d, std::string& name, const char*& cursor,
                                 const char* mode, ReplacingFile& file);

}  // namespace quarx
