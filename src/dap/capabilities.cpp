/*
 * Builds a fixed object that sets a flag for each optional feature the adapter claims, with an
 * empty list of exception filters, so the client has none to offer.
 */
#include "dap/capabilities.h"

namespace quarx::dap {

Json Capabilities() {
  return {
      {"supportsConfigurationDoneRequest", true},
      {"supportsFunctionBreakpoints", true},
      {"supportsInstructionBreakpoints", true},
      {"supportsSetVariable", true},
      {"supportsEvaluateForHovers", true},
      {"supportsReadMemoryRequest", true},
      {"supportsWriteMemoryRequest", true},
      {"supportsDisassembleRequest", true},
      {"supportsLoadedSourcesRequest", true},
      {"supportsSteppingGranularity", true},
      {"supportsTerminateRequest", true},
      {"exceptionBreakpointFilters", Json::array()},
  };
}

}  // namespace quarx::dap
