// setBreakpoints, setFunctionBreakpoints, setInstructionBreakpoints: the
// book resolves them at once; the table changes at once when the target
// is stopped, else at its next stop.  The table's changes by other means
// go to the client as breakpoint events.
#include "dap/server.h"
#include "dap/target_session.h"

namespace quarx::dap {

namespace {

const Json& ListOf(const Request& request, const char* name) {
  static const Json kEmpty = Json::array();
  const auto it = request.arguments.find(name);
  return it != request.arguments.end() && it->is_array() ? *it : kEmpty;
}

}  // namespace

void Server::ApplyBreakpoints() {
  if (running_) {
    breakpointsChanged_ = true;
    return;
  }
  breakpointsChanged_ = false;
  for (const Json& changed : book_->Apply())
    out_.Event("breakpoint", {{"reason", "changed"}, {"breakpoint", changed}});
}

void Server::FollowBreakpointTable() {
  if (!book_ || running_ || !target_->TakeBreakpointChanges()) return;
  for (const BreakpointBook::Event& e : book_->FollowTable())
    out_.Event("breakpoint", {{"reason", e.reason}, {"breakpoint", e.breakpoint}});
}

void Server::SetBreakpoints(const Request& request) {
  const auto source = request.arguments.find("source");
  const std::string path = source != request.arguments.end() && source->is_object()
                               ? source->value("path", "")
                               : std::string();
  if (path.empty()) return out_.Fail(request, "setBreakpoints: the source has no path");
  book_->SetLines(path, ListOf(request, "breakpoints"));
  ApplyBreakpoints();
  out_.Respond(request, {{"breakpoints", book_->LinesShown(path)}});
}

void Server::SetFunctionBreakpoints(const Request& request) {
  book_->SetFunctions(ListOf(request, "breakpoints"));
  ApplyBreakpoints();
  out_.Respond(request, {{"breakpoints", book_->FunctionsShown()}});
}

void Server::SetInstructionBreakpoints(const Request& request) {
  book_->SetInstructions(ListOf(request, "breakpoints"));
  ApplyBreakpoints();
  out_.Respond(request, {{"breakpoints", book_->InstructionsShown()}});
}

// No exception filters are offered; the request is answered for clients
// that send it regardless.
void Server::SetExceptionBreakpoints(const Request& request) {
  out_.Respond(request, {{"breakpoints", Json::array()}});
}

}  // namespace quarx::dap
