/*
 * Passes the message and the line straight on to ErrorDialog.
 */
#include "core/error_box.h"

#include "core/prompts.h"

namespace quarx {

void ShowErrorBox(Debugger& d, const std::string& message, const char* line) {
  ErrorDialog(d, message, line);
}

}  // namespace quarx
