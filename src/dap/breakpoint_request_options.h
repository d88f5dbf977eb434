// What a protocol breakpoint may ask for besides its place, in the engine's
// breakpoint options: `condition` is a condition of the command language
// (as after IF), `hitCondition` a decimal count, "n" (stop on the n-th hit
// and every one after it, as ">=n" says too) or "%n" (every n-th), and
// `logMessage` the text of a logpoint, values in braces as after LOG.
#pragma once

#include <string_view>

#include "dap/messages.h"
#include "engine/breakpoint_options.h"
#include "engine/outcome.h"

namespace quarx::dap {

// The options of the breakpoint, or why they cannot be taken.
Outcome<BreakpointOptions> RequestedOptions(const Json& breakpoint);

// A hit condition as the client's user types it: decimal, 1 to 65535.
Outcome<HitCount> ParseHitCondition(std::string_view text);

}  // namespace quarx::dap
