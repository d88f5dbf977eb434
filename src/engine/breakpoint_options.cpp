/*
 * Turns the text after a breakpoint's address into options, writes options back as text, and
 * decides at each arrival what the breakpoint does. One cursor passes through the clause parsers,
 * which leave it behind what they took, and the first failure ends the parse. The counter holds
 * just the number of hits; the rule and the log text come from the options handed to it on each
 * arrival.
 */
#include "engine/breakpoint_options.h"

#include <cstdio>

#include "engine/nexpr.h"

namespace quarx {
namespace {

Done ParseCount(TextCursor& cursor, HitCount& count) {
  cursor.SkipBlanks();
  count.kind = HitCount::Kind::kFrom;
  if (cursor.Peek() == '%') {
    count.kind = HitCount::Kind::kEach;
    ++cursor.at;
  }
  const std::string_view word = cursor.PeekWord();
  std::uint16_t n = 0;
  // The number is hexadecimal, so COUNT 10 stops from the 16th hit on. It must use up the whole
  // word, or trailing characters would go unnoticed.
  const int used = word.empty() ? 0 : ParseNumber(word, 16, n);
  if (used <= 0 || static_cast<std::size_t>(used) != word.size())
    return cursor.Fail("expected the number of COUNT");
  // Also keeps HitStops from taking a remainder by 0.
  if (n == 0) return cursor.Fail("COUNT must be at least 1");
  count.n = n;
  cursor.at += word.size();
  return {};
}

Done ParseClause(TextCursor& cursor, BreakpointOptions& options, bool& counted) {
  if (cursor.TakeKeyword("IF")) {
    if (!options.condition.empty()) return cursor.Fail("a second IF");
    Outcome<Condition> condition = ParseCondition(cursor);
    if (!condition) return condition.failure();
    options.condition.push_back(std::move(condition.value()));
  } else if (cursor.TakeKeyword("COUNT")) {
    if (counted) return cursor.Fail("a second COUNT");
    counted = true;
    if (Done done = ParseCount(cursor, options.count); !done) return done;
  } else if (cursor.TakeKeyword("LOG")) {
    if (!options.log.empty()) return cursor.Fail("a second LOG");
    Outcome<LogMessage> log = ParseLogMessage(cursor);
    if (!log) return log.failure();
    options.log.push_back(std::move(log.value()));
  } else {
    return cursor.Fail("expected IF, COUNT, LOG or RESET");
  }
  // Without this test a keyword glued to the end of a clause would be read as the next clause.
  if (!cursor.AtEnd() && cursor.Peek() != ' ' && cursor.Peek() != '\t')
    return cursor.Fail("expected a blank");
  return {};
}

}  // namespace

bool HitStops(const HitCount& count, std::uint64_t hits) {
  switch (count.kind) {
    case HitCount::Kind::kEvery: return true;
    case HitCount::Kind::kFrom: return hits >= count.n;
    case HitCount::Kind::kEach: return hits % count.n == 0;
  }
  return true;
}

Outcome<BreakpointOptions> ParseBreakpointOptions(std::string_view text) {
  TextCursor cursor{text};
  BreakpointOptions options;
  cursor.SkipBlanks();
  // RESET is looked for once, before the clauses, so it cannot be combined with them.
  if (cursor.TakeKeyword("RESET")) {
    cursor.SkipBlanks();
    if (!cursor.AtEnd()) return cursor.Fail("RESET takes nothing after it");
    options.reset = true;
    return options;
  }
  bool counted = false;
  for (cursor.SkipBlanks(); !cursor.AtEnd(); cursor.SkipBlanks())
    if (Done done = ParseClause(cursor, options, counted); !done) return done.failure();
  return options;
}

std::string WriteBreakpointOptions(const BreakpointOptions& options) {
  if (options.reset) return " RESET";
  std::string text;
  if (!options.condition.empty()) text += " IF " + WriteCondition(options.condition.front());
  if (options.count.kind != HitCount::Kind::kEvery) {
    char count[16];
    // Hexadecimal, as ParseCount reads it, with a leading 0: 171 gives 0AB. The longest text, "
    // COUNT %0FFFF", takes 13 characters and the terminator.
    std::snprintf(count, sizeof count, " COUNT %s0%X",
                  options.count.kind == HitCount::Kind::kEach ? "%" : "", options.count.n);
    text += count;
  }
  if (!options.log.empty()) text += " LOG " + WriteLogMessage(options.log.front());
  return text;
}

HitCounter::Verdict HitCounter::Arrive(const BreakpointOptions& options, bool holds) {
  // An arrival with the condition false is no hit: under COUNT %3, arrivals giving true, false,
  // true, true reach hit 3 on the fourth.
  if (!holds) return Verdict::kContinue;
  ++hits_;
  if (!HitStops(options.count, hits_)) return Verdict::kContinue;
  return options.log.empty() ? Verdict::kStop : Verdict::kLog;
}

}  // namespace quarx
