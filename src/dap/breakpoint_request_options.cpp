/*
 * Turns the condition, hit count and log text of one protocol breakpoint into the engine's
 * options. RequestedOptions takes the three in that order and returns at the first that fails, so
 * no partly filled options reach the caller. Condition and log text go to the command language's
 * own parsers; the hit count is parsed here.
 */
#include "dap/breakpoint_request_options.h"

#include <charconv>
#include <string>

#include "engine/condition.h"
#include "engine/log_message.h"

namespace quarx::dap {

namespace {

// The member's text; absent, null or blank means none.
std::string TextOf(const Json& breakpoint, const char* name) {
  const auto it = breakpoint.find(name);
  // A member of another type, such as a number, also counts as absent rather than as an error.
  if (it == breakpoint.end() || !it->is_string()) return {};
  const std::string text = it->get<std::string>();
  return text.find_first_not_of(" \t") == std::string::npos ? std::string() : text;
}

Failure Wrong(const char* what, const std::string& why) { return {std::string(what) + ": " + why}; }

Outcome<Condition> TakeCondition(const std::string& text) {
  TextCursor cursor{text};
  cursor.SkipBlanks();
  Outcome<Condition> condition = ParseCondition(cursor);
  if (!condition) return condition;
  cursor.SkipBlanks();
  // ParseCondition can stop before the end of the text; without this check whatever follows a
  // complete condition would be dropped unnoticed.
  if (!cursor.AtEnd()) return cursor.Fail("expected AND, OR or the end of the condition");
  return condition;
}

// The logpoint's text is the LOG command's without its quotes: quoted
// here, so "" stands for the quote the user typed.
Outcome<LogMessage> TakeLogMessage(const std::string& text) {
  // For example, say "hi" becomes "say ""hi""" before it is parsed.
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  TextCursor cursor{quoted};
  return ParseLogMessage(cursor);
}

}  // namespace

Outcome<HitCount> ParseHitCondition(std::string_view text) {
  // Kept whole for the error text, since the view is trimmed below.
  const std::string shown(text);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  HitCount count;
  count.kind = HitCount::Kind::kFrom;
  if (text.starts_with('%')) {
    count.kind = HitCount::Kind::kEach;
    text.remove_prefix(1);
  } else if (text.starts_with(">=")) {
    text.remove_prefix(2);
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  unsigned long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end check refuses "3x", and from_chars takes no sign here, so "-1" fails too. The upper
  // bound keeps the cast to 16 bits below from losing anything. ">= 5" gives kFrom with 5, "%3"
  // gives kEach with 3.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 1 || n > 0xFFFF)
    return Failure{"bad hit count '" + shown + "': expected n, >=n or %n, n a decimal number from 1 to 65535"};
  count.n = static_cast<std::uint16_t>(n);
  return count;
}

Outcome<BreakpointOptions> RequestedOptions(const Json& breakpoint) {
  BreakpointOptions options;
  if (const std::string text = TextOf(breakpoint, "condition"); !text.empty()) {
    Outcome<Condition> condition = TakeCondition(text);
    if (!condition) return Wrong("Condition", condition.error());
    options.condition.push_back(std::move(condition.value()));
  }
  if (const std::string text = TextOf(breakpoint, "hitCondition"); !text.empty()) {
    Outcome<HitCount> count = ParseHitCondition(text);
    // Passed on without Wrong's prefix, as its text already names the hit count.
    if (!count) return count.failure();
    options.count = *count;
  }
  if (const std::string text = TextOf(breakpoint, "logMessage"); !text.empty()) {
    Outcome<LogMessage> log = TakeLogMessage(text);
    if (!log) return Wrong("Log message", log.error());
    options.log.push_back(std::move(log.value()));
  }
  return options;
}

}  // namespace quarx::dap
