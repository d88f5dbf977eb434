// The line-table lookup run control needs: does an address start a source
// line?
#pragma once

#include "base/target_address.h"

namespace quarx {

class Engine;

// Distance of the address from the start of the source line covering it
// (0: it starts a line), or -1 when no line covers it.  index, when given,
// receives the line record's index.
int FindLineByAddress(Engine& d, TargetAddress address, int* index = nullptr);

}  // namespace quarx
