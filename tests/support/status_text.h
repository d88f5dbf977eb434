// The text a failure composed where it happened, for tests that check it.
#pragma once

#include <string>

#include "base/status.h"

namespace quarx {

// The composed message of a status whose code says it has one; otherwise
// the code, so that a wrong kind of failure shows in the comparison.
inline std::string ComposedError(const Status& status) {
  if (status == err::kErrorText) return ErrorMessage(status);
  return "(status " + std::to_string(status.code()) + ": " + ErrorMessage(status) + ")";
}

}  // namespace quarx
