// Routes each request to its handler by command name, after checking that
// the session is far enough along for it: the table of routes is the one
// place that says which requests exist and when each may come.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "dap/messages.h"

namespace quarx::dap {

// How far a session has come; each step needs the ones before it.
enum class Phase {
  kNew,          // nothing yet: only initialize
  kInitialized,  // initialize answered: launch or attach
  kConnected,    // a target answers
  kEnded,        // disconnected or terminated: nothing more
};

// The phases in which a request is taken.
enum class Needs {
  kNew,          // only before initialize
  kInitialized,  // after initialize, before the session ends
  kStarting,     // after initialize and before launch or attach (the two of them)
  kConnected,    // with a target
  kAnyTime,      // even after the end (disconnect again, say)
};

template <class Handler>
struct Route {
  std::string_view command;
  Needs needs;
  Handler handler;
};

// Empty when a request of `needs` may come in `phase`; else the error text.
std::string OrderProblem(std::string_view command, Needs needs, Phase phase);

template <class Handler>
const Route<Handler>* FindRoute(std::span<const Route<Handler>> routes, std::string_view command) {
  for (const Route<Handler>& route : routes)
    if (route.command == command) return &route;
  return nullptr;
}

// Answers every request the routes cannot take, so that only well-formed,
// known requests in their order reach a handler; returns the route of one
// that does.
template <class Handler>
const Route<Handler>* Admit(std::span<const Route<Handler>> routes, const ParsedRequest& parsed,
                            Phase phase, MessageWriter& out) {
  if (!parsed.Ok()) {
    out.Fail(parsed.request, "Malformed request: " + parsed.problem);
    return nullptr;
  }
  const Route<Handler>* route = FindRoute(routes, parsed.request.command);
  if (!route) {
    out.Fail(parsed.request, "Unknown request '" + parsed.request.command + "'");
    return nullptr;
  }
  if (std::string problem = OrderProblem(route->command, route->needs, phase); !problem.empty()) {
    out.Fail(parsed.request, problem);
    return nullptr;
  }
  return route;
}

}  // namespace quarx::dap
