// pasmo's symbol file: "again\t\tEQU 00103H", one line per symbol.
#pragma once

#include <optional>
#include <string_view>

#include "tool_records.h"

namespace qxmodern {

std::optional<NamedValue> ParsePasmoSymbol(std::string_view line);

}  // namespace qxmodern
