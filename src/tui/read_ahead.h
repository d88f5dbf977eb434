// Rows of instructions read their bytes in one frame: the bytes a page can
// cover are brought into the link's memory cache first, and each row then
// decodes from there without an exchange of its own.
#pragma once

#include "base/target_address.h"

namespace quarx {

class Debugger;

// A failed read changes nothing: each row then reads for itself and shows
// what it gets.
void ReadAhead(Debugger& d, TargetAddress from, int rows);

}  // namespace quarx
