#include "engine/target_values.h"

#include <string>

#include "commands/debugger.h"
#include "commands/dispatcher.h"
#include "engine/nexpr.h"
#include "target/link.h"

namespace quarx {

Outcome<TargetAddress> TargetValues::Term(std::string_view text) {
  const std::string term(text);
  const char* cursor = term.c_str();
  TargetAddress value;
  if (Status status = EvalExpression(d_, cursor, value); status != err::kOk)
    return Failure{ErrorMessage(d_, status)};
  return value;
}

Done TargetValues::Read(TargetAddress address, std::uint8_t* out, unsigned count) {
  NormalizeAddress(d_, address);
  if (Status status = d_.link().ReadTargetMemory(out, count, address); status != err::kOk)
    return Failure{ErrorMessage(d_, status)};
  return {};
}

}  // namespace quarx
