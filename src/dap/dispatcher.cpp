/*
 * Decides whether a request may come in the session's present phase: an empty string admits it,
 * any other is the error text.
 */
#include "dap/dispatcher.h"

namespace quarx::dap {

std::string OrderProblem(std::string_view command, Needs needs, Phase phase) {
  const std::string name(command);
  if (needs == Needs::kAnyTime) return {};
  if (phase == Phase::kEnded) return name + ": the debug session has ended";
  switch (needs) {
    case Needs::kNew:
      if (phase != Phase::kNew) return name + ": the session is already initialized";
      return {};
    case Needs::kStarting:
      if (phase == Phase::kConnected) return name + ": the session already has a target";
      // Launch and attach need initialize as well, so the next case's check applies: kNew is
      // refused, kInitialized passes.
      [[fallthrough]];
    case Needs::kInitialized:
      if (phase == Phase::kNew) return name + ": send initialize first";
      return {};
    case Needs::kConnected:
      if (phase == Phase::kNew) return name + ": send initialize first";
      if (phase != Phase::kConnected) return name + ": no target yet; send launch or attach first";
      return {};
    case Needs::kAnyTime:
      return {};
  }
  return {};
}

}  // namespace quarx::dap
