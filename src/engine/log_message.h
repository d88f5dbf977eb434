// The text a logpoint prints: literal text with values in braces, as in
// "count {B:u} at {[HL].W}".  A value is a condition's value (memory terms
// included) with an optional format letter of the watches after a colon;
// hex words by default.  "{{" and "}}" stand for braces, and in the quoted
// form of a command line "" stands for a quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/condition.h"
#include "engine/outcome.h"

namespace quarx {

struct LogPiece {
  std::string text;          // literal text before the value
  std::vector<Value> value;  // empty, or the one value shown after the text
  char format = 'X';
  bool formatGiven = false;  // written back only when it was written
  friend bool operator==(const LogPiece&, const LogPiece&) = default;
};

struct LogMessage {
  std::vector<LogPiece> pieces;
  friend bool operator==(const LogMessage&, const LogMessage&) = default;
};

// The quoted text at the cursor ("..." with "" for a quote); the cursor
// moves past the closing quote.
Outcome<LogMessage> ParseLogMessage(TextCursor& cursor);

// The quoted form that parses back to the same message.
std::string WriteLogMessage(const LogMessage& message);

// The line the logpoint prints, each value read now.
Outcome<std::string> FormatLogLine(const LogMessage& message, ValueServices& services);

}  // namespace quarx
