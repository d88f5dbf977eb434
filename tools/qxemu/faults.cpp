#include "faults.h"

namespace qxemu {
namespace {

bool Hits(unsigned period, std::uint64_t exchange) { return period != 0 && exchange % period == 0; }

}  // namespace

FaultChoice ChooseFaults(const FaultPlan& plan, std::uint64_t exchange, bool is_run) {
  FaultChoice c;
  c.drop = !is_run && Hits(plan.drop, exchange);
  // A reply that is not sent cannot also be corrupted.
  c.corrupt = !c.drop && Hits(plan.corrupt, exchange);
  c.console = Hits(plan.console, exchange);
  c.brk = Hits(plan.brk, exchange);
  c.late = Hits(plan.late, exchange);
  c.stale = Hits(plan.stale, exchange);
  return c;
}

}  // namespace qxemu
