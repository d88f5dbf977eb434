#include "commands/dispatcher.h"

#include <cerrno>
#include <cstring>

#include "commands/command_files.h"
#include "commands/debugger.h"
#include "tui/error_box.h"
#include "base/replacing_file.h"

namespace quarx {

const char* const BlankDelimiters = " \t\r\n";

void SkipBlanks(const char*& cursor) {
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
}

int NextToken(const char*& cursor, const char* delimiters, char* token, int tokenSize) {
  SkipBlanks(cursor);
  int length = 0;
  while (cursor[length] != '\0' && std::strchr(delimiters, cursor[length]) == nullptr) {
    if (length < tokenSize - 1) token[length] = cursor[length];
    ++length;
  }
  if (tokenSize > 0) token[length < tokenSize ? length : tokenSize - 1] = '\0';
  cursor += length;
  return length;
}

bool SameKeyword(const char* keyword, const char* token, int length) {
  if (static_cast<int>(std::strlen(keyword)) != length) return false;
  for (int j = 0; j < length; ++j)
    if (((keyword[j] ^ token[j]) & ~0x20) != 0) return false;
  return true;
}

int FindKeyword(const char* token, int length, const CommandEntry* table) {
  for (int i = 0; table[i].keyword[0] != '\0'; ++i)
    if (SameKeyword(table[i].keyword, token, length)) return i;
  return -1;
}

const CommandEntry* FindCommand(const char* line, const char** args) {
  char keyword[Debugger::kCommandLength + 1];
  const char* cursor = line;
  int length = NextToken(cursor, BlankDelimiters, keyword, sizeof keyword);
  SkipBlanks(cursor);
  if (args != nullptr) *args = cursor;
  if (length == 0 || length > Debugger::kCommandLength) return nullptr;
  for (const CommandEntry* table : {ProcessorCommands, MainCommands}) {
    int index = FindKeyword(keyword, length, table);
    if (index >= 0) return &table[index];
  }
  return nullptr;
}

Status ExecuteCommand(Debugger& d, const char* line) {
  const char* args = nullptr;
  if (const CommandEntry* command = FindCommand(line, &args)) return command->handler(d, args);
  // A line without a keyword does nothing.
  const char* cursor = line;
  char first[2];
  return NextToken(cursor, BlankDelimiters, first, sizeof first) == 0 ? err::kOk
                                                                      : err::kUnknownCommand;
}

Status RunCommandLine(Debugger& d, const char* line) {
  if (line[0] == '\0') return err::kOk;
  d.files().RecordLine(line);
  Status status = ExecuteCommand(d, line);
  if (status != err::kOk) ShowErrorBox(d, ErrorMessage(d, status), line);
  return err::kOk;
}

namespace {

// The next token as a file name; false when there is none.
bool TakeFileName(std::string& name, const char*& cursor) {
  char token[256];
  int length = NextToken(cursor, BlankDelimiters, token, sizeof token);
  if (length == 0) return false;
  name.assign(cursor - length, length);
  return true;
}

Status CannotOpen(Debugger& d, const std::string& name) {
  d.ErrorText = "Cannot open " + name;
  return err::kErrorText;
}

}  // namespace

Status OpenFileArgument(Debugger& d, std::string& name, const char*& cursor, const char* mode,
                        std::FILE** file) {
  if (!TakeFileName(name, cursor)) return err::kNoFileSpecified;
  *file = std::fopen(name.c_str(), mode);
  return *file == nullptr ? CannotOpen(d, name) : err::kOk;
}

Status OpenReplacingFileArgument(Debugger& d, std::string& name, const char*& cursor,
                                 const char* mode, ReplacingFile& file) {
  if (!TakeFileName(name, cursor)) return err::kNoFileSpecified;
  return file.Open(name, mode) ? err::kOk : CannotOpen(d, name);
}

}  // namespace quarx
