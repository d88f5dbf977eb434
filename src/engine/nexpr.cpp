/*
 * Evaluates the address and number arguments of commands, and compares and prints addresses.
 * EvalNumber calls EvalAddress, which calls EvalExpression; that reads terms with ReadTerm and
 * folds them one by one with ApplyOperator. They share the caller's cursor, which moves as text is
 * read and is not put back on failure. The engine supplies the registers, the symbols and the
 * bounds of the mapped window.
 */
#include "engine/nexpr.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/symbol_table.h"
#include "target/link.h"
#include "target/register_table.h"
#include "engine/registers.h"

namespace quarx {

const char* const ExpressionDelimiters = "+-*/&| \t\r\n,";

std::uint8_t CurrentPage(Engine& d) { return d.regs().CurrentPage; }

bool IsMapped(Engine& d, std::uint16_t offset) {
  const Link& link = d.link();
  // Both bounds belong to the window, and a high bound of 0 means there is no window.
  return link.MappedHigh != 0 && link.MappedLow <= offset && offset <= link.MappedHigh;
}

void NormalizeAddress(Engine& d, TargetAddress& address) {
  if (!IsMapped(d, address.offset)) address.page = 0;
}

// The addresses come in as copies, so normalising them leaves the caller's alone. Equal is 0,
// which reads as false in a condition.
int SameAddress(Engine& d, TargetAddress a, TargetAddress b) {
  NormalizeAddress(d, a);
  NormalizeAddress(d, b);
  return a == b ? 0 : -1;
}

const char* FormatAddress(Engine& d, TargetAddress address) {
  // The buffer is shared through the symbol table, so two calls in one print statement would show
  // the same address twice.
  char* text = d.symbols().AddressText;
  std::size_t size = sizeof d.symbols().AddressText;
  if (IsMapped(d, address.offset))
    std::snprintf(text, size, "%02X:%04X", address.page, address.offset);
  else if (address.offset >= 0xA000)
    std::snprintf(text, size, "%05X", address.offset);
  else
    std::snprintf(text, size, "%04X", address.offset);
  return text;
}

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

template <typename Value>
int ParseDigits(std::string_view text, int base, Value& value) {
  value = 0;
  std::size_t count = 0;
  bool decimalRestart = false;
  while (count < text.size()) {
    char c = text[count];
    int digit = DigitValue(c);
    if (digit >= 0) {
      if (digit >= base) return err::kIllegalDigit;
      value = static_cast<Value>(value * static_cast<Value>(base) + static_cast<Value>(digit));
      ++count;
    } else if ((c == 'x' || c == 'X') && count == 1 && text[0] == '0' && !decimalRestart) {
      // Once a trailing point has made the number decimal, "0x" is no
      // longer a prefix: honouring it again would restart for ever.
      base = 16;
      ++count;
    } else if (c == '.' && count > 0) {
      // A point after digits read in another base starts them over in base 10. "10." is first read
      // as hex 10, then again as decimal 10, and 3 characters are consumed; "1F." fails on the F
      // in the second pass.
      if (base == 10) return static_cast<int>(count + 1);
      base = 10;
      value = 0;
      count = 0;
      decimalRestart = true;
    } else {
      break;
    }
  }
  return static_cast<int>(count);
}

}  // namespace

int ParseNumber(std::string_view text, int base, std::uint16_t& value) {
  return ParseDigits(text, base, value);
}

int ParseNumber(std::string_view text, int base, std::uint32_t& value) {
  return ParseDigits(text, base, value);
}

namespace {

// Reads one term at the cursor and advances past it.
Status ReadTerm(Engine& d, const char*& cursor, TargetAddress& term) {
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  std::string_view text(cursor, std::strcspn(cursor, ExpressionDelimiters));
  if (text.empty()) return err::kOperandMissing;
  cursor += text.size();

  std::uint8_t page = CurrentPage(d);
  bool pageGiven = false;
  if (std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    std::uint16_t value;
    int used = ParseNumber(text.substr(0, colon), 16, value);
    if (used < 0) return static_cast<Status>(used);
    if (used > 0) page = static_cast<std::uint8_t>(value);
    pageGiven = true;
    text.remove_prefix(colon + 1);
  }

  std::uint16_t number;
  int used = ParseNumber(text, 16, number);
  if (used < 0) return static_cast<Status>(used);
  // Only text used up completely is a number: BC is hex BC, while 'BC is the register pair and HL
  // fails as a number and goes on to the names. Nothing after "5:" counts as offset 0, so the text
  // below is not empty.
  if (static_cast<std::size_t>(used) == text.size()) {
    term = {page, number};
    return err::kOk;
  }

  // The apostrophe forces a name reading of what would read as a number.
  if (text.front() == '\'') text.remove_prefix(1);
  int reg = LookupRegisterName(text.data(), static_cast<int>(text.size()));
  if (reg >= 0) {
    term = {page, d.regs().RegisterValue(reg)};
    return err::kOk;
  }
  Symbols& symbols = d.symbols();
  SymbolLookup found = symbols.FindSymbolByName(text);
  if (!found.found) return err::kNoSuchSymbol;
  const SymbolRecord& record = symbols.Record(found.index);
  // A symbol brings its own page unless one was written, unlike numbers and registers, which take
  // the current page.
  term = {pageGiven ? page : record.address.page, record.address.offset};
  return err::kOk;
}

}  // namespace

Status ApplyOperator(char op, std::uint16_t left, std::uint16_t right, std::uint16_t& result) {
  switch (op) {
    case '+': result = static_cast<std::uint16_t>(left + right); break;
    case '-': result = static_cast<std::uint16_t>(left - right); break;
    // Unsigned, so that FFFF*FFFF wraps instead of overflowing an int.
    case '*': result = static_cast<std::uint16_t>(static_cast<unsigned>(left) * right); break;
    case '/':
      if (right == 0) return err::kIllegalValue;
      result = static_cast<std::uint16_t>(left / right);
      break;
    case '&': result = left & right; break;
    case '|': result = left | right; break;
  }
  return err::kOk;
}

Status EvalExpression(Engine& d, const char*& cursor, TargetAddress& result) {
  TargetAddress first;
  if (Status status = ReadTerm(d, cursor, first); status != err::kOk) return status;
  std::uint16_t value = first.offset;
  for (;;) {
    char c = *cursor;
    // strchr also finds the terminating NUL, hence the separate test. Since terms fold as they
    // come, 2+3*4 is 14 hex.
    if (c != '\0' && std::strchr("+-*/&|", c) != nullptr) {
      ++cursor;
      TargetAddress term;
      if (Status status = ReadTerm(d, cursor, term); status != err::kOk) return status;
      if (Status status = ApplyOperator(c, value, term.offset, value); status != err::kOk)
        return status;
    } else if (c == ' ' || c == '\t' || c == ',') {
      // A blank ends the expression even before an operator: "10 + 20" stops after the 10, while
      // "10+ 20" is 30 because ReadTerm skips blanks in front of a term.
      ++cursor;
      break;
    } else if (c == '\0') {
      break;
    } else {
      return err::kUnknownOperator;  // a CR or LF after a term
    }
  }
  result = {first.page, value};
  return err::kOk;
}

Status EvalAddress(Engine& d, const char*& cursor, TargetAddress& result) {
  TargetAddress address;
  if (Status status = EvalExpression(d, cursor, address); status != err::kOk) return status;
  // The page is settled after the arithmetic, because a sum can leave the window: with one at
  // 8000-BFFF, 3:BFFF+1 becomes page 0, offset C000.
  NormalizeAddress(d, address);
  result = address;
  return err::kOk;
}

Status EvalNumber(Engine& d, const char*& cursor, std::uint16_t& value) {
  TargetAddress address;
  if (Status status = EvalAddress(d, cursor, address); status != err::kOk) return status;
  value = address.offset;
  return err::kOk;
}

}  // namespace quarx
