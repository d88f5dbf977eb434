#include "tui/error_box.h"

#include "tui/prompts.h"

namespace quarx {

void ShowErrorBox(Debugger& d, const std::string& message, const char* line) {
  ErrorDialog(d, message, line);
}

}  // namespace quarx
