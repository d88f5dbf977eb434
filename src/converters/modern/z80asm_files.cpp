/*
 * Reads z80asm's labels and works out source line numbers from its listing by counting lines per
 * file. Z80asmListing::Line handles the file and macro markers itself and hands addressed source
 * lines to SourceLine, which counts them and records those with object bytes. Both work on the
 * same stack of open files, pending include and macro state, so a listing must be fed in order,
 * from its first line, to one object.
 */
#include "z80asm_files.h"

#include "text_fields.h"

namespace qxmodern {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The statement of a source line: its first word after a label, and the rest.
struct Statement {
  std::string label;
  std::string word;  // upper case
  // A view into the text given to SplitStatement, so it must not outlive that line.
  std::string_view rest;
};

Statement SplitStatement(std::string_view text) {
  std::size_t semicolon = text.find(';');
  if (semicolon != std::string_view::npos) text = text.substr(0, semicolon);
  Statement statement;
  std::size_t pos = 0;
  std::string_view word = NextWord(text, pos);
  // Only a word with its colon attached is taken as a label.
  if (word.ends_with(':')) {
    statement.label = Upper(word.substr(0, word.size() - 1));
    word = NextWord(text, pos);
  }
  statement.word = Upper(word);
  statement.rest = Trim(text.substr(pos));
  return statement;
}

std::optional<std::string> QuotedName(std::string_view text) {
  if (text.size() < 2 || (text[0] != '"' && text[0] != '\'')) return std::nullopt;
  std::size_t close = text.find(text[0], 1);
  // An empty name counts as none, so it never becomes a pending include.
  if (close == std::string_view::npos || close == 1) return std::nullopt;
  return std::string(text.substr(1, close - 1));
}

}  // namespace

std::optional<NamedValue> ParseZ80asmLabel(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::size_t pos = colon + 1;
  if (Upper(NextWord(line, pos)) != "EQU") return std::nullopt;
  std::string_view value = NextWord(line, pos);
  NamedValue result{std::string(line.substr(0, colon)), 0};
  // The value must be '$' and hex digits: "start: equ $0100" gives 0x100.
  if (!value.starts_with('$') || !ParseWhole(value.substr(1), 16, result.value)) {
    return std::nullopt;
  }
  return result;
}

bool IsZ80asmListingStart(std::string_view line) { return line.starts_with("# File "); }

void Z80asmListing::Line(std::string_view line, std::vector<qxmodern::SourceLine>& out) {
  constexpr std::string_view kFile = "# File ";
  constexpr std::string_view kEndFile = "# End of file ";
  constexpr std::string_view kEndMacro = "# End of macro ";
  if (line.starts_with(kFile)) {
    files_.push_back({std::string(line.substr(kFile.size()))});
    return;
  }
  if (line.starts_with(kEndFile)) {
    std::string_view name = line.substr(kEndFile.size());
    // No source line came after the INCLUDE, so the file was never pushed and nothing may be
    // popped.
    if (include_ && *include_ == name) {  // an empty included file
      include_.reset();
      return;
    }
    if (files_.empty() || files_.back().name != name) {
      if (!warned_) {
        reporter_.Warn("listing ends %.*s, which it never started", static_cast<int>(name.size()),
                       name.data());
      }
      warned_ = true;
    }
    if (!files_.empty()) files_.pop_back();
    return;
  }
  if (line.starts_with(kEndMacro)) {
    if (expansions_ > 0) --expansions_;
    // Once the outermost expansion ends, a macro that produced no code must not leave its line
    // waiting for an address.
    if (expansions_ == 0) invocation_.reset();
    return;
  }
  // "AAAA[ bytes]\tsource": the address, then object bytes when the line has any.
  std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return;  // the closing address line
  std::string_view head = line.substr(0, tab);
  std::size_t pos = 0;
  std::uint32_t address = 0;
  if (!ParseWhole(NextWord(head, pos), 16, address)) return;
  // The address counts as code only if bytes follow it: "0100 3e 05" sets 0x100, "0100" alone sets
  // nothing.
  std::optional<std::uint32_t> code;
  if (!NextWord(head, pos).empty()) code = address;
  SourceLine(Trim(line.substr(tab)), code, out);
}

void Z80asmListing::SourceLine(std::string_view text, std::optional<std::uint32_t> code,
                               std::vector<qxmodern::SourceLine>& out) {
  Statement statement = SplitStatement(text);
  // Expanded lines are not in the source file, so they leave its count alone. Nested macro uses
  // raise the depth, and each end marker lowers it.
  if (expansions_ > 0) {
    // Code of an expansion belongs to the line that used the macro.
    if (code && invocation_) {
      out.push_back({invocation_->first, invocation_->second, *code});
      // Only the first code of the expansion is recorded for the invoking line.
      invocation_.reset();
    }
    if (macros_.count(statement.word) != 0) ++expansions_;
    return;
  }
  if (include_) {
    files_.push_back({*include_});
    include_.reset();
  }
  if (files_.empty()) {
    if (!warned_) reporter_.Warn("listing lines before any \"# File\" line left out");
    warned_ = true;
    return;
  }
  // The reference holds to the end, as nothing below changes files_.
  OpenFile& file = files_.back();
  ++file.lines;
  if (code) out.push_back({file.name, file.lines, *code});

  // Lines of a macro body are counted above but not interpreted, so a macro named there starts no
  // expansion.
  if (in_definition_) {
    if (statement.word == "ENDM") in_definition_ = false;
    return;
  }
  if (statement.word == "MACRO") {
    std::size_t at = 0;
    // Both "foo: macro" and "macro foo" register FOO.
    macros_.insert(statement.label.empty() ? Upper(NextWord(statement.rest, at)) : statement.label);
    in_definition_ = true;
  } else if (statement.word == "INCLUDE") {
    include_ = QuotedName(statement.rest);
  } else if (macros_.count(statement.word) != 0) {
    expansions_ = 1;
    // If the invoking line shows code itself, it was recorded above and needs no second record.
    if (!code) invocation_.emplace(file.name, file.lines);
  }
}

}  // namespace qxmodern
