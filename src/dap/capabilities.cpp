#include "dap/capabilities.h"

namespace quarx::dap {

Json Capabilities() {
  return {
      {"supportsConfigurationDoneRequest", true},
      {"supportsTerminateRequest", true},
  };
}

}  // namespace quarx::dap
