/*
 * Turns the quoted text of a LOG command into pieces of literal text and values, and turns the
 * pieces back into the quoted form or into the line to print. Parsing takes two passes: Unquote
 * first undoes the doubled quotes, then ParseLogMessage scans the result for braces and hands each
 * braced part to ParseBraced. A piece is literal text followed by at most one value, so text after
 * the last value becomes a piece of its own.
 */
#include "engine/log_message.h"

#include "engine/watches.h"

namespace quarx {
namespace {

// A colon and a format letter end a value's braces; "{3:c}" is therefore
// 3 as a character, and page 3, offset 0C is written "{3:0C}".
bool EndsLikeFormat(std::string_view text) {
  return text.size() >= 2 && text[text.size() - 2] == ':' && IsFormatLetter(text.back());
}

// The text between the quotes with "" read as one quote.
Outcome<std::string> Unquote(TextCursor& cursor) {
  // The input "a""b" gives a"b and leaves the cursor just past the last quote. Input that runs out
  // before a closing quote is a failure, not a shorter text.
  cursor.SkipBlanks();
  if (cursor.Peek() != '"') return cursor.Fail("expected the quoted text of LOG");
  std::string text;
  for (++cursor.at;; ++cursor.at) {
    if (cursor.AtEnd()) return cursor.Fail("expected \" to end the text of LOG");
    const char c = cursor.text[cursor.at];
    if (c != '"') {
      text += c;
      continue;
    }
    if (cursor.at + 1 < cursor.text.size() && cursor.text[cursor.at + 1] == '"') {
      text += '"';
      ++cursor.at;
      continue;
    }
    ++cursor.at;
    return text;
  }
}

// The value of "{...}" with its format letter.
Outcome<LogPiece> ParseBraced(std::string_view inside, LogPiece piece) {
  while (!inside.empty() && (inside.back() == ' ' || inside.back() == '\t'))
    inside.remove_suffix(1);
  if (EndsLikeFormat(inside)) {
    piece.format = inside.back();
    piece.formatGiven = true;
    inside.remove_suffix(2);
  }
  TextCursor cursor{inside};
  Outcome<Value> value = ParseValue(cursor);
  if (!value) return value.failure();
  cursor.SkipBlanks();
  if (!cursor.AtEnd()) return cursor.Fail("expected } after the value");
  piece.value.push_back(std::move(value.value()));
  return piece;
}

}  // namespace

Outcome<LogMessage> ParseLogMessage(TextCursor& cursor) {
  Outcome<std::string> quoted = Unquote(cursor);
  if (!quoted) return quoted.failure();
  const std::string& text = *quoted;
  TextCursor at{text};
  LogMessage message;
  LogPiece piece;
  while (!at.AtEnd()) {
    const char c = at.Peek();
    // The test for a doubled brace comes first, so {{{B}}} reads as a literal {, the value B and a
    // literal }.
    const bool doubled = at.at + 1 < text.size() && text[at.at + 1] == c;
    if ((c == '{' || c == '}') && doubled) {
      piece.text += c;
      at.at += 2;
    } else if (c == '}') {
      return at.Fail("a lone } (write }} for a brace)");
    } else if (c == '{') {
      const std::size_t close = text.find('}', at.at);
      if (close == std::string::npos) return at.Fail("expected } to close the value");
      Outcome<LogPiece> braced =
          ParseBraced(std::string_view(text).substr(at.at + 1, close - at.at - 1), piece);
      if (!braced) return braced.failure();
      message.pieces.push_back(std::move(braced.value()));
      piece = LogPiece{};
      at.at = close + 1;
    } else {
      piece.text += c;
      ++at.at;
    }
  }
  // An empty text still gives one empty piece, so a parsed message has at least one.
  if (!piece.text.empty() || message.pieces.empty()) message.pieces.push_back(std::move(piece));
  return message;
}

std::string WriteLogMessage(const LogMessage& message) {
  std::string text = "\"";
  for (const LogPiece& piece : message.pieces) {
    for (char c : piece.text) {
      text += c;
      if (c == '{' || c == '}' || c == '"') text += c;
    }
    if (piece.value.empty()) continue;
    const std::string value = WriteValue(piece.value.front());
    text += "{" + value;
    // Comparing pieces includes formatGiven, so a written :X has to come back as :X, and the
    // default X has to stay unwritten.
    if (piece.formatGiven) text += std::string(":") + piece.format;
    text += "}";
  }
  return text + "\"";
}

Outcome<std::string> FormatLogLine(const LogMessage& message, ValueServices& services) {
  std::string line;
  for (const LogPiece& piece : message.pieces) {
    line += piece.text;
    if (piece.value.empty()) continue;
    Outcome<TargetAddress> value = EvaluateValue(piece.value.front(), services);
    // One value that cannot be read drops the whole line, including the parts already built.
    if (!value) return value.failure();
    line += WatchElementText(piece.format, value->offset);
  }
  return line;
}

}  // namespace quarx
