/*
 * Turns register values into the text a client shows, and flag letters given by the client back
 * into a byte. Both directions use one string of letters whose position 0 stands for bit 7, so its
 * order must match the bits. The variables are listed by walking the register table up to its
 * empty name.
 */
#include "dap/register_variables.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace quarx::dap {

namespace {

// Bit 7 first, as the register window writes them.
constexpr char kFlagLetters[] = "SZ?H?VNC";
constexpr std::uint8_t kUndocumented = 0x28;

}  // namespace

std::string FlagLetters(std::uint8_t flags) {
  std::string text(8, '.');
  // Position and bit run opposite ways: 0x41 has bits 6 and 0 set, which gives ".Z.....C".
  for (int bit = 0; bit < 8; ++bit)
    if (flags >> bit & 1) text[7 - bit] = kFlagLetters[7 - bit];
  return text;
}

bool IsFlagsRegister(int index) {
  const std::string_view name = RegisterTable[index].name;
  return name == "FL" || name == "FL'";
}

std::string RegisterText(const RegisterBlock& block, int index) {
  const std::uint16_t value = RegisterValue(block, index);
  if (IsFlagsRegister(index)) return FlagLetters(static_cast<std::uint8_t>(value));
  char text[8];
  std::snprintf(text, sizeof text, RegisterTable[index].mask > 0xFF ? "%04X" : "%02X", value);
  return text;
}

Json RegisterVariables(const RegisterBlock& block) {
  Json variables = Json::array();
  for (int i = 0; RegisterTable[i].name[0] != '\0'; ++i)
    variables.push_back({{"name", RegisterTable[i].name},
                         {"value", RegisterText(block, i)},
                         {"evaluateName", RegisterTable[i].name},
                         {"variablesReference", 0}});
  return variables;
}

std::optional<std::uint8_t> FlagsFromLetters(std::string_view text, std::uint8_t old) {
  std::uint8_t flags = old & kUndocumented;
  bool any = false;
  for (char c : text) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == '.' || upper == '?' || upper == ' ') continue;
    // strchr would match the string's own terminator, so a zero character is turned away first.
    const char* at = upper == '\0' ? nullptr : std::strchr(kFlagLetters, upper);
    if (!at) return std::nullopt;
    // Z is at position 1, so 0x80 >> 1 sets 0x40.
    flags |= static_cast<std::uint8_t>(0x80 >> (at - kFlagLetters));
    any = true;
  }
  // A text of dots alone clears the documented flags; one that is empty or holds just spaces or
  // "?" names no flag and is refused.
  if (!any && text.find('.') == std::string_view::npos) return std::nullopt;
  return flags;
}

}  // namespace quarx::dap
