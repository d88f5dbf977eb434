/*
 * Parses conditions such as "A+1 = [B].W AND C < 2" into trees, writes them back as text and
 * evaluates them. Parsing descends from condition to value to term, and the brackets of a memory
 * term hold a whole value again, so parsing, writing and evaluating all recurse there. One
 * TextCursor is shared on the way down and advances past what was taken. Plain terms are kept as
 * text and handed to ValueServices on evaluation, so a condition is parsed once and can be
 * evaluated at every stop.
 */
#include "engine/condition.h"

#include <cctype>
#include <cstring>

#include "engine/nexpr.h"

namespace quarx {
namespace {

// Inside a condition a term also ends at the comparison characters and at
// the brackets of memory terms; the rest are the expression delimiters.
constexpr const char* kValueEnders = "+-*/&| \t\r\n,=<>[]{}\"";
constexpr const char* kOperators = "+-*/&|";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The relations as written, longest first so that "<=" is not read as "<".
struct RelationText {
  std::string_view text;
  Relation relation;
};
constexpr RelationText kRelations[] = {
    {"<=", Relation::kLessEqual}, {">=", Relation::kGreaterEqual}, {"<>", Relation::kNotEqual},
    {"=", Relation::kEqual},      {"<", Relation::kLess},          {">", Relation::kGreater},
};

std::string_view TextOf(Relation relation) {
  for (const RelationText& r : kRelations)
    if (r.relation == relation) return r.text;
  return "=";
}

// Both sides are unsigned 16-bit numbers, so FFFF is greater than 1, not a negative value below
// it.
bool Holds(Relation relation, std::uint16_t left, std::uint16_t right) {
  switch (relation) {
    case Relation::kEqual: return left == right;
    case Relation::kNotEqual: return left != right;
    case Relation::kLess: return left < right;
    case Relation::kGreater: return left > right;
    case Relation::kLessEqual: return left <= right;
    case Relation::kGreaterEqual: return left >= right;
  }
  return false;
}

Outcome<ValueTerm> ParseTerm(TextCursor& cursor);

// "[value]" with an optional ".W" or ".B"; the cursor is on the bracket.
Outcome<ValueTerm> ParseMemoryTerm(TextCursor& cursor) {
  // ParseValue, ParseTerm and this function call each other once per open bracket; the limit
  // bounds that recursion, and with it the stack that typed text can use.
  if (cursor.depth >= kMaxMemoryNesting) return cursor.Fail("memory terms nested too deep");
  ++cursor.at;
  ++cursor.depth;
  Outcome<Value> address = ParseValue(cursor);
  --cursor.depth;
  if (!address) return address.failure();
  cursor.SkipBlanks();
  if (cursor.Peek() != ']') return cursor.Fail("expected ] to close the memory term");
  ++cursor.at;
  ValueTerm term;
  term.address.push_back(std::move(address.value()));
  if (cursor.Peek() == '.') {
    // A dot that ends the text gives NUL here, which is then refused like any other wrong letter.
    const char size = static_cast<char>(std::toupper(static_cast<unsigned char>(
        cursor.at + 1 < cursor.text.size() ? cursor.text[cursor.at + 1] : '\0')));
    if (size != 'W' && size != 'B') return cursor.Fail("expected .W or .B after ]");
    term.width = size == 'W' ? 2 : 1;
    cursor.at += 2;
  }
  return term;
}

Outcome<ValueTerm> ParseTerm(TextCursor& cursor) {
  cursor.SkipBlanks();
  if (cursor.Peek() == '[') return ParseMemoryTerm(cursor);
  const std::string_view rest = cursor.rest();
  std::size_t length = 0;
  while (length < rest.size() && rest[length] != '\0' &&
         std::strchr(kValueEnders, rest[length]) == nullptr)
    ++length;
  // Reached when an operator or relation has nothing behind it, as in "A+ = 1". Whether a term's
  // text means anything is not checked until it is evaluated.
  if (length == 0) return cursor.Fail("operand missing");
  ValueTerm term;
  term.text = std::string(rest.substr(0, length));
  cursor.at += length;
  return term;
}

// The page a memory term reads: its address's as written or defaulted.
Outcome<std::uint16_t> ReadMemoryTerm(const ValueTerm& term, ValueServices& services) {
  Outcome<TargetAddress> address = EvaluateValue(term.address.front(), services);
  if (!address) return address.failure();
  std::uint8_t bytes[2] = {};
  Done read = services.Read(*address, bytes, static_cast<unsigned>(term.width));
  if (!read) return Failure{"[" + WriteValue(term.address.front()) + "]: " + read.error()};
  // The low byte comes first: bytes 34 12 give 1234 for a two-byte term, and 34 for a one-byte
  // term.
  return static_cast<std::uint16_t>(bytes[0] | (term.width == 2 ? bytes[1] << 8 : 0));
}

Outcome<TargetAddress> EvaluateTerm(const ValueTerm& term, ValueServices& services) {
  if (!term.address.empty()) {
    Outcome<std::uint16_t> value = ReadMemoryTerm(term, services);
    if (!value) return value.failure();
    // What was read is a plain 16-bit number, so it carries page 0 whatever page it was read from.
    return TargetAddress{0, *value};
  }
  Outcome<TargetAddress> value = services.Term(term.text);
  if (!value) return Failure{term.text + ": " + value.error()};
  return value;
}

Outcome<bool> EvaluateComparison(const Comparison& c, ValueServices& services) {
  Outcome<TargetAddress> left = EvaluateValue(c.left, services);
  if (!left) return left.failure();
  Outcome<TargetAddress> right = EvaluateValue(c.right, services);
  if (!right) return right.failure();
  // Pages take no part: two addresses with equal offsets on different pages compare as equal.
  return Holds(c.relation, left->offset, right->offset);
}

}  // namespace

void TextCursor::SkipBlanks() {
  while (!AtEnd() && IsBlank(text[at])) ++at;
}

std::string_view TextCursor::PeekWord() const {
  std::size_t from = at;
  while (from < text.size() && IsBlank(text[from])) ++from;
  std::size_t to = from;
  while (to < text.size() && !IsBlank(text[to])) ++to;
  return text.substr(from, to - from);
}

// The cursor moves only on a match, so callers can try one keyword after another. The whole word
// must match: "IFX" is not taken as IF.
bool TextCursor::TakeKeyword(std::string_view keyword) {
  if (!SameWord(PeekWord(), keyword)) return false;
  // PeekWord looked past the blanks without moving, so they are skipped before the keyword's
  // length is added.
  SkipBlanks();
  at += keyword.size();
  return true;
}

Failure TextCursor::Fail(std::string_view problem) const {
  std::string text(problem);
  if (AtEnd()) return {text + " at the end"};
  std::string_view shown = rest().substr(0, 20);
  return {text + " at \"" + std::string(shown) + (rest().size() > 20 ? "...\"" : "\"")};
}

Outcome<Value> ParseValue(TextCursor& cursor) {
  Value value;
  // An operator is stored with the term to its right, and 0 marks the first term. The operator
  // must touch the term before it: in "A +1" the blank ends the value after A.
  for (char op = 0;;) {
    Outcome<ValueTerm> term = ParseTerm(cursor);
    if (!term) return term.failure();
    term.value().op = op;
    value.terms.push_back(std::move(term.value()));
    const char next = cursor.Peek();
    // strchr also finds the terminating NUL of its list, so the end of the text needs its own test
    // or it would count as an operator.
    if (next == '\0' || std::strchr(kOperators, next) == nullptr) return value;
    op = next;
    ++cursor.at;
  }
}

Outcome<Condition> ParseCondition(TextCursor& cursor) {
  Condition condition;
  // The outer list holds the OR alternatives, each a list of comparisons joined by AND. "A=1 AND
  // B=2 OR C=3" becomes {A=1, B=2} and {C=3}, so AND binds tighter than OR.
  condition.anyOf.emplace_back();
  for (;;) {
    Outcome<Value> left = ParseValue(cursor);
    if (!left) return left.failure();
    cursor.SkipBlanks();
    const RelationText* found = nullptr;
    for (const RelationText& r : kRelations)
      if (cursor.rest().substr(0, r.text.size()) == r.text) {
        found = &r;
        break;
      }
    if (found == nullptr) return cursor.Fail("expected =, <>, <, >, <= or >=");
    cursor.at += found->text.size();
    Outcome<Value> right = ParseValue(cursor);
    if (!right) return right.failure();
    condition.anyOf.back().push_back(
        {std::move(left.value()), found->relation, std::move(right.value())});
    if (!cursor.AtEnd() && !IsBlank(cursor.Peek()))
      return cursor.Fail("expected a blank, AND or OR");
    // A word other than OR or AND stays unread, which lets a COUNT or LOG clause follow the
    // condition.
    if (cursor.TakeKeyword("OR"))
      condition.anyOf.emplace_back();
    else if (!cursor.TakeKeyword("AND"))
      return condition;
  }
}

std::string WriteValue(const Value& value) {
  std::string text;
  for (const ValueTerm& term : value.terms) {
    // No blanks go around the operator, since a blank before it would end the value when the text
    // is parsed again.
    if (term.op != 0) text += term.op;
    if (term.address.empty()) {
      text += term.text;
      continue;
    }
    text += "[" + WriteValue(term.address.front()) + "]";
    if (term.width == 2) text += ".W";
  }
  return text;
}

std::string WriteCondition(const Condition& condition) {
  std::string text;
  for (const std::vector<Comparison>& all : condition.anyOf) {
    if (!text.empty()) text += " OR ";
    bool first = true;
    for (const Comparison& c : all) {
      if (!first) text += " AND ";
      first = false;
      text +=
          WriteValue(c.left) + " " + std::string(TextOf(c.relation)) + " " + WriteValue(c.right);
    }
  }
  return text;
}

// Works strictly from left to right without precedence: 2+3*4 gives 5, then 20. Operators change
// the offset alone, so the result keeps the page of the first term.
Outcome<TargetAddress> EvaluateValue(const Value& value, ValueServices& services) {
  TargetAddress result;
  for (const ValueTerm& term : value.terms) {
    Outcome<TargetAddress> next = EvaluateTerm(term, services);
    if (!next) return next.failure();
    if (term.op == 0) {
      result = *next;
      continue;
    }
    if (ApplyOperator(term.op, result.offset, next->offset, result.offset) != 0)
      return Failure{"division by 0 in " + WriteValue(value)};
  }
  return result;
}

// Evaluation stops as soon as the answer is known: after a false comparison the rest of its AND
// group is skipped, and after a group that holds, the later groups. Terms in skipped parts are not
// read and cannot fail. A failure that is met ends the evaluation, even if a later group would
// have held.
Outcome<bool> EvaluateCondition(const Condition& condition, ValueServices& services) {
  for (const std::vector<Comparison>& all : condition.anyOf) {
    bool holds = true;
    for (const Comparison& c : all) {
      Outcome<bool> one = EvaluateComparison(c, services);
      if (!one) return one;
      if (!*one) {
        holds = false;
        break;
      }
    }
    if (holds) return true;
  }
  return false;
}

}  // namespace quarx
