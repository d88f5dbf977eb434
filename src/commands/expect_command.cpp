// Expect expression value, and Expect memory address bytes...: the checks
// of a command file that tests a program.  A difference fails the line
// with what was found beside what was expected, so a played file stops
// there; a match prints nothing, leaving the output to what went wrong.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "commands/session.h"
#include "engine/nexpr.h"
#include "target/link.h"

namespace quarx {
namespace {

// A longer comparison shows this many bytes from its first difference.
constexpr std::size_t kShownBytes = 8;

Status Fail(const std::string& text) { return Status::Text("Expect: " + text); }

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The argument at the cursor as written, up to the blank or comma that
// ends it.
std::string_view ArgumentAt(const char* cursor) {
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  return {cursor, std::strcspn(cursor, " \t,")};
}

bool AtEnd(const char* cursor) {
  while (*cursor == ' ' || *cursor == '\t' || *cursor == ',') ++cursor;
  return *cursor == '\0';
}

// The two expressions compare as 16-bit values; pages play no part.
Status ExpectValue(Session& d, const char* cursor) {
  const std::string name(ArgumentAt(cursor));
  std::uint16_t found = 0, expected = 0;
  Status status = EvalNumber(d, cursor, found);
  if (status == err::kOk) status = EvalNumber(d, cursor, expected);
  if (status != err::kOk) return status;
  if (!AtEnd(cursor)) return Fail("more than one value after " + name);
  if (found == expected) return err::kOk;
  return Fail(name + " is " + Hex(found, 4) + ", expected " + Hex(expected, 4));
}

std::string Bytes(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += (i > from ? " " : "") + Hex(bytes[i], 2);
  return text;
}

Status ExpectMemory(Session& d, const char* cursor) {
  TargetAddress address;
  if (Status status = EvalAddress(d, cursor, address); status != err::kOk) return status;
  std::vector<std::uint8_t> expected;
  while (!AtEnd(cursor)) {
    const std::string text(ArgumentAt(cursor));
    std::uint16_t value = 0;
    if (Status status = EvalNumber(d, cursor, value); status != err::kOk) return status;
    if (value > 0xFF) return Fail(text + " is " + Hex(value, 4) + ", not a byte");
    expected.push_back(static_cast<std::uint8_t>(value));
  }
  if (expected.empty()) return err::kOperandMissing;

  std::vector<std::uint8_t> found(expected.size());
  Status status =
      d.link().ReadTargetMemory(found.data(), static_cast<unsigned>(found.size()), address);
  if (status != err::kOk) return status;
  const auto difference = std::mismatch(found.begin(), found.end(), expected.begin());
  if (difference.first == found.end()) return err::kOk;

  // A short comparison shows whole; a long one from its first difference.
  std::size_t from = 0;
  if (found.size() > kShownBytes) from = static_cast<std::size_t>(difference.first - found.begin());
  const std::size_t to = std::min(found.size(), from + kShownBytes);
  const TargetAddress shown = {address.page, static_cast<std::uint16_t>(address.offset + from)};
  return Fail(std::string("memory at ") + FormatAddress(d, shown) + " is " +
                     Bytes(found, from, to) + ", expected " + Bytes(expected, from, to));
}

}  // namespace

// "memory" as the first word chooses the memory form; a symbol of that
// name is still reached as an expression written another way (memory+0).
Status CmdExpect(Session& d, const char* args) {
  const std::string_view first = ArgumentAt(args);
  if (SameKeyword("memory", first.data(), static_cast<int>(first.size())))
    return ExpectMemory(d, first.data() + first.size());
  return ExpectValue(d, args);
}

}  // namespace quarx
