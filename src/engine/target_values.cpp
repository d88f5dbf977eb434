/*
 * Connects the stack walker and the expression terms to the engine: the evaluator supplies values,
 * the link supplies memory and the symbol table supplies routine starts. Status codes turn into
 * Failure objects with their message text. TargetStack builds both adapters as locals, so they
 * live for just one walk.
 */
#include "engine/target_values.h"

#include <string>

#include "engine/engine.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/symbol_table.h"
#include "target/link.h"

namespace quarx {

Outcome<TargetAddress> TargetValues::Term(std::string_view text) {
  const std::string term(text);
  const char* cursor = term.c_str();
  TargetAddress value;
  if (Status status = EvalExpression(d_, cursor, value); status != err::kOk)
    return Failure{ErrorMessage(status)};
  return value;
}

Done TargetValues::Read(TargetAddress address, std::uint8_t* out, unsigned count) {
  NormalizeAddress(d_, address);
  if (Status status = d_.link().ReadTargetMemory(out, count, address); status != err::kOk)
    return Failure{ErrorMessage(status)};
  return {};
}

std::optional<std::uint16_t> SymbolRoutines::RoutineStart(TargetAddress address) {
  NormalizeAddress(d_, address);
  const Symbols& symbols = d_.symbols();
  const SymbolLookup found = symbols.FindSymbolByValue(address, LookupExact);
  // On a miss the index is taken as the place where the address would go, so the symbol below it
  // is one earlier; index 0 then gives -1 and no routine.
  const int index = found.found ? found.index : found.index - 1;
  if (index < 0 || index >= symbols.Count()) return std::nullopt;
  const TargetAddress start = symbols.Record(index).address;
  if (start.page != address.page || start.offset > address.offset) return std::nullopt;
  return start.offset;
}

Outcome<std::vector<StackFrame>> TargetStack(Engine& d) {
  TargetValues memory(d);
  SymbolRoutines routines(d);
  return WalkStack(d.regs().block, d.link().TargetCpu, memory, &routines);
}

}  // namespace quarx
