// The pieces of command text every layer reads: blanks, tokens, keywords
// matched ignoring case, the end of a line, and a file name argument.
#pragma once

#include <cstdio>
#include <string>

#include "base/status.h"

namespace quarx {

class ReplacingFile;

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

// True at the end of a command line (NUL, CR or LF).
inline bool AtLineEnd(const char* cursor) {
  return *cursor == '\0' || *cursor == '\r' || *cursor == '\n';
}

// True when args hold nothing but blanks and line ends.
bool OnlyBlanks(const char* args);
// The same, where a file name could follow.
inline bool NoFileArgument(const char* args) { return OnlyBlanks(args); }

// Takes the next token as a file name and opens it with mode ("r" or "w").
Status OpenFileArgument(std::string& name, const char*& cursor, const char* mode,
                        std::FILE** file);
// The same for a file written in place of an existing one (ReplacingFile).
Status OpenReplacingFileArgument(std::string& name, const char*& cursor, const char* mode,
                                 ReplacingFile& file);

}  // namespace quarx
