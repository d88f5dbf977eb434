/*
 * Cuts command text into pieces by moving the caller's cursor along a NUL-terminated line. The two
 * file openers build on NextToken and tell a missing name apart from a failed open. Once a name
 * was found the cursor stands past it, even when the open fails.
 */
#include "base/tokens.h"

#include <cstring>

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
    // Counting goes on when the buffer is full, so the cursor clears the whole run: "abcdef" with
    // tokenSize 4 stores "abc" and returns 6.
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

bool OnlyBlanks(const char* args) {
  for (; *args != '\0'; ++args)
    if (std::strchr(" \t\r\n", *args) == nullptr) return false;
  return true;
}

namespace {

// The next token as a file name; false when there is none.
bool TakeFileName(std::string& name, const char*& cursor) {
  char token[256];
  int length = NextToken(cursor, BlankDelimiters, token, sizeof token);
  if (length == 0) return false;
  // Copied from the line, not from token, which keeps at most 255 characters; the cursor is
  // already past the name, hence the step back.
  name.assign(cursor - length, length);
  return true;
}

Status CannotOpen(const std::string& name) { return Status::Text("Cannot open " + name); }

}  // namespace

Status OpenFileArgument(std::string& name, const char*& cursor, const char* mode,
                        std::FILE** file) {
  if (!TakeFileName(name, cursor)) return err::kNoFileSpecified;
  *file = std::fopen(name.c_str(), mode);
  return *file == nullptr ? CannotOpen(name) : Status(err::kOk);
}

Status OpenReplacingFileArgument(std::string& name, const char*& cursor, const char* mode,
                                 ReplacingFile& file) {
  if (!TakeFileName(name, cursor)) return err::kNoFileSpecified;
  return file.Open(name, mode) ? Status(err::kOk) : CannotOpen(name);
}

}  // namespace quarx
