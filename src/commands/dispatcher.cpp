/*
 * Turns one command line into a call. FindCommand cuts the keyword off the line and looks it up,
 * RunCommand hands the argument text to the entry's handler or to the front end, and
 * ExecuteCommand joins the two. Nothing is kept between calls, and the argument text points into
 * the caller's line.
 */
#include "commands/dispatcher.h"

#include <cstring>

#include "commands/command_files.h"
#include "commands/session.h"

namespace quarx {

int FindKeyword(const char* token, int length, const CommandEntry* table) {
  for (int i = 0; table[i].keyword[0] != '\0'; ++i)
    if (SameKeyword(table[i].keyword, token, length)) return i;
  return -1;
}

const CommandEntry* FindCommand(const char* line, const char** args) {
  char keyword[Session::kCommandLength + 1];
  const char* cursor = line;
  int length = NextToken(cursor, BlankDelimiters, keyword, sizeof keyword);
  SkipBlanks(cursor);
  // Set before the keyword is judged, so the caller has the argument text even when nullptr comes
  // back.
  if (args != nullptr) *args = cursor;
  if (length == 0 || length > Session::kCommandLength) return nullptr;
  // ProcessorCommands comes first, so its entry wins over one in MainCommands with the same
  // keyword.
  for (const CommandEntry* table : {ProcessorCommands, MainCommands}) {
    int index = FindKeyword(keyword, length, table);
    if (index >= 0) return &table[index];
  }
  return nullptr;
}

Status RunCommand(Session& d, const CommandEntry& command, const char* args) {
  if (command.handler != nullptr) return command.handler(d, args);
  return d.front().RunScreenCommand(command.screen, command.keyword, args);
}

Status ExecuteCommand(Session& d, const char* line) {
  const char* args = nullptr;
  if (const CommandEntry* command = FindCommand(line, &args)) return RunCommand(d, *command, args);
  // A line without a keyword does nothing.
  const char* cursor = line;
  char first[2];
  return NextToken(cursor, BlankDelimiters, first, sizeof first) == 0 ? err::kOk
                                                                      : err::kUnknownCommand;
}



}  // namespace quarx
