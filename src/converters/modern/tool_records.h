// What the converters pick out of the tools' files.
#pragma once

#include <cstdint>
#include <string>

namespace qxmodern {

struct NamedValue {
  std::string name;
  std::uint32_t value;
};

struct SourceLine {
  std::string file;
  std::uint32_t line;
  std::uint32_t address;
};

}  // namespace qxmodern
