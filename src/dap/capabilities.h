// What the adapter tells the client it can do, in answer to initialize.
#pragma once

#include "dap/messages.h"

namespace quarx::dap {

Json Capabilities();

}  // namespace quarx::dap
