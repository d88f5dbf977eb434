// Defining and removing symbols from command text: the DEF and DEFB lines
// typed, played from command files, read from the configuration file and
// built by AutoSymbol.
#pragma once

#include <cstdint>

#include "base/status.h"

namespace quarx {

class Session;

// "[-]name value": defines (or with "-" removes) a symbol of the kind.
// The name is 1 to 80 characters of letters, digits and "_$?.", not
// starting with a digit; the value is an address expression.
Status DefineSymbol(Session& d, std::uint8_t kind, const char* text);

}  // namespace quarx
