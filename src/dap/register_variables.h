// The Registers scope: every register of the register table, in its order,
// as the client shows variables, and the values a client may set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dap/messages.h"
#include "target/register_table.h"

namespace quarx::dap {

// The flags register as letters: S Z H V N C where the flag is set, '.'
// where it is clear, '?' for the two undocumented bits when set.
std::string FlagLetters(std::uint8_t flags);

// The value as the register window shows it: two or four hexadecimal
// digits, the flags as letters.
std::string RegisterText(const RegisterBlock& block, int index);

// [{name, value, variablesReference: 0}, ...] for every register.
Json RegisterVariables(const RegisterBlock& block);

// Flags given as letters (any case, any order, "." and "?" ignored): the
// flag byte, keeping the undocumented bits of `old`.  Nothing when the
// text is not made of flag letters.
std::optional<std::uint8_t> FlagsFromLetters(std::string_view text, std::uint8_t old);

// Whether the register holds the flags (FL and FL').
bool IsFlagsRegister(int index);

}  // namespace quarx::dap
