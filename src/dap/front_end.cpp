/*
 * Answers what would need a dialog, a screen or a prompt with a status text that points to another
 * way. Showing a file line reports success and does nothing.
 */
#include "dap/front_end.h"

#include <string>

namespace quarx::dap {

Status AdapterFrontEnd::OpenDialog(Dialog, const char* keyword) {
  return Status::Text(std::string(keyword) +
                      ": no dialog in the debug adapter; give the command its arguments");
}

Status AdapterFrontEnd::RunScreenCommand(ScreenCommand, const char* keyword, const char*) {
  return Status::Text(std::string(keyword) +
                      ": a command of the full-screen program's screen; the editor shows the "
                      "source, memory and disassembly itself");
}

Status AdapterFrontEnd::ShowFileLine(unsigned) { return err::kOk; }

// The line and the move are left untouched, so the caller has only the status.
Status AdapterFrontEnd::AskEditValues(const char*, char*, int, EditMove*) {
  return Status::Text("Edit: give the values on the command line (Edit address value...)");
}

}  // namespace quarx::dap
