// Breakpoint conditions: comparisons of two values joined by AND and OR,
// as in "IF A = 5 AND [HL+2].W <> 0".
//
// A value is an expression of the command language (terms joined by
// + - * / & | strictly left to right) in which a term may also be a memory
// term: [value] is the byte at that address and [value].W the little-endian
// word there ([value].B is the byte again).  Brackets and the comparison
// characters = < > end a term inside a condition, so names holding them
// cannot be written there; everywhere else expressions read as they always
// did.  Comparisons are unsigned 16-bit; AND binds tighter than OR and
// evaluation stops as soon as the outcome is known, so a memory term that
// cannot decide the outcome is not read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/memory_reader.h"
#include "engine/outcome.h"
#include "base/target_address.h"

namespace quarx {

struct Value;

// One term of a value and the operator that joins it to the terms before
// it (the first term's operator is 0).  A term is either the text of an
// ordinary expression term or a memory term.
struct ValueTerm {
  char op = 0;
  std::string text;
  std::vector<Value> address;  // empty, or the one address of a memory term
  int width = 1;               // bytes read by a memory term
  friend bool operator==(const ValueTerm&, const ValueTerm&) = default;
};

struct Value {
  std::vector<ValueTerm> terms;
  friend bool operator==(const Value&, const Value&) = default;
};

enum class Relation : std::uint8_t {
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessEqual,
  kGreaterEqual
};

struct Comparison {
  Value left;
  Relation relation = Relation::kEqual;
  Value right;
  friend bool operator==(const Comparison&, const Comparison&) = default;
};

// Comparisons joined by OR, each a row of comparisons joined by AND.
struct Condition {
  std::vector<std::vector<Comparison>> anyOf;
  friend bool operator==(const Condition&, const Condition&) = default;
};

// What evaluating a value needs: the value of one ordinary term (a number,
// a register or a symbol, with the page it carries) and target memory.
class ValueServices : public MemoryReader {
 public:
  virtual Outcome<TargetAddress> Term(std::string_view text) = 0;
};

// Parsers take text at a cursor and advance it past what they read; the
// cursor is not used after a failure.
struct TextCursor {
  std::string_view text;
  std::size_t at = 0;
  int depth = 0;  // memory terms open around the cursor

  std::string_view rest() const { return text.substr(at); }
  bool AtEnd() const { return at >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  void SkipBlanks();
  // The next blank-delimited word, without taking it.
  std::string_view PeekWord() const;
  // Takes the word when it is the keyword (any letter case).
  bool TakeKeyword(std::string_view keyword);
  // A parse error: the problem and where it was found.
  Failure Fail(std::string_view problem) const;
};

// Memory terms nest at most this deep.
constexpr int kMaxMemoryNesting = 8;

// A value: terms joined by operators, up to the first blank after a term,
// the end, or a character that cannot continue it.
Outcome<Value> ParseValue(TextCursor& cursor);

// A condition, up to the end or a word after a whole comparison that is
// neither AND nor OR.
Outcome<Condition> ParseCondition(TextCursor& cursor);

// The text that parses back to the same value or condition.
std::string WriteValue(const Value& value);
std::string WriteCondition(const Condition& condition);

Outcome<TargetAddress> EvaluateValue(const Value& value, ValueServices& services);
Outcome<bool> EvaluateCondition(const Condition& condition, ValueServices& services);

}  // namespace quarx
