// The expression evaluator and the address helpers.
//
// An expression is a row of terms joined by + - * / & |, evaluated strictly
// left to right in unsigned 16-bit arithmetic, with no precedence, no
// parentheses and no unary operators.  A term is a number (hexadecimal
// unless it ends with a point), a register name, or a symbol, optionally
// preceded by "page:".  A blank, tab or comma ends the expression, so
// command arguments are separated by blanks.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class Engine;

// Characters that end a term.  The comma is among them so that "1,2" ends
// after the 1 with the cursor on the 2, like a blank.
extern const char* const ExpressionDelimiters;

// The page of terms that name none: PG as read at the last register refresh.
std::uint8_t CurrentPage(Engine& d);

// True when the target has a mapped window and the offset lies in it.
bool IsMapped(Engine& d, std::uint16_t offset);

// Sets the page to 0 when the offset is not mapped.
void NormalizeAddress(Engine& d, TargetAddress& address);

// 0 when both addresses are equal after normalising, otherwise -1.
int SameAddress(Engine& d, TargetAddress a, TargetAddress b);

// "PP:OOOO" when mapped, "0OOOO" from 0xA000 up (so the text starts with a
// digit), else "OOOO".  The text lives until the next call.
const char* FormatAddress(Engine& d, TargetAddress address);

// Reads an unsigned number in the default base (16 for terms, 10 for
// decimal arguments).  "0x" switches to base 16; a point after the digits
// makes the number decimal.  Returns the characters consumed (a final point
// included) or err::kIllegalDigit; the value wraps at 16 bits.
int ParseNumber(std::string_view text, int base, std::uint16_t& value);
inline int ParseNumber(const char* text, int base, std::uint16_t& value) {
  return ParseNumber(std::string_view(text), base, value);
}
// The same at 32 bits, for the numbers that are no target's: a baud rate.
int ParseNumber(std::string_view text, int base, std::uint32_t& value);

// Evaluates the expression at the cursor and advances it: past the blank,
// tab or comma that ended it, or onto the terminating NUL.  The page of the
// result is the first term's, as written or defaulted.  Nothing is written
// to the result on failure.
Status EvalExpression(Engine& d, const char*& cursor, TargetAddress& result);

// EvalExpression with the page dropped when the offset is not mapped: the
// form of every ordinary address argument.
Status EvalAddress(Engine& d, const char*& cursor, TargetAddress& result);

// One step of an expression: left op right in unsigned 16-bit arithmetic,
// op being one of + - * / & |.  Division by 0 is "Illegal value".
Status ApplyOperator(char op, std::uint16_t left, std::uint16_t right, std::uint16_t& result);

// One step of an expression: left op right in unsigned 16-bit arithmetic,
// op being one of + - * / & |.  Division by 0 is "Illegal value".
Status ApplyOperator(char op, std::uint16_t left, std::uint16_t right, std::uint16_t& result);

// EvalAddress keeping only the offset: lengths, counts, flags, modes.
Status EvalNumber(Engine& d, const char*& cursor, std::uint16_t& value);

}  // namespace quarx
