// The command language: splitting a line into keyword and argument text,
// finding the keyword in the command tables and calling its handler.
#pragma once

#include <cstdio>
#include <string>

#include "base/status.h"
#include "base/tokens.h"
#include "commands/front_end.h"

namespace quarx {

class Session;

// A handler takes the argument text (the rest of the line after the keyword
// and the blanks that follow it; a trailing CR or LF stays in it).
using CommandHandler = Status (*)(Session& d, const char* args);

struct CommandEntry {
  const char* keyword;  // the table ends with an empty keyword
  CommandHandler handler;  // nullptr for a command of the screen
  // A line of a command file for this command may be longer than a typed
  // line (file names, symbol names, comments and texts).
  bool takesLongLine = false;
  ScreenCommand screen = ScreenCommand::kNone;
};
constexpr bool kTakesLongLine = true;

extern const CommandEntry MainCommands[];
extern const CommandEntry ProcessorCommands[];


// Index of the first entry whose keyword has exactly length characters and
// matches ignoring case (characters equal when they differ at most in 0x20),
// or -1.
int FindKeyword(const char* token, int length, const CommandEntry* table);

// The entry of the line's keyword, or nullptr; *args (when given) is set
// to the argument text.
const CommandEntry* FindCommand(const char* line, const char** args = nullptr);

// Runs a command of the table: its handler, or the front end's for a
// command of the screen.
Status RunCommand(Session& d, const CommandEntry& command, const char* args);

// Splits and dispatches one line; does not record or display errors.
Status ExecuteCommand(Session& d, const char* line);




}  // namespace quarx
