/*
 * Sends bytes on to the real port, but first, at each request frame, records and blanks the retry
 * line standing in the command window.
 */
#include "soak/observed_port.h"

#include <cstdio>

#include "tui/debugger.h"
#include "target/frame.h"
#include "tui/textwind.h"
#include "tui/window_system.h"

namespace quarx::testing {

void ObservedPort::TakeRetryLine() {
  TextWindow& w = d_.CommandWindow;
  const int row = w.cursorRow;
  std::string text = d_.ui().RowText(w.top + row).substr(w.left, w.width);
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.rfind("Retry count", 0) != 0) return;
  int left = 0, used = 0;
  // %n is not counted in the result, so used > 0 is what shows that the colon was read too.
  if (std::sscanf(text.c_str(), "Retry count %d:  %n", &left, &used) == 1 && used > 0)
    retries.push_back({static_cast<int>(attempts.size()) - 1, left, text.substr(used)});
  else
    oddLines.push_back(text);
  const int column = w.cursorColumn;
  WindowGoto(w, 0, row);
  wprintf(w, "%*s", w.width - 1, "");
  WindowGoto(w, column, row);
}

void ObservedPort::SerialPut(const std::uint8_t* bytes, int count) {
  // Keys typed for a running program are single bytes below 0x80.
  if (count >= 3 && bytes[0] >= kFirstFunctionCode) {
    // Must come before the push, since the line belongs to the attempt that is still last in the
    // list.
    TakeRetryLine();
    attempts.push_back(bytes[0]);
  }
  real_->SerialPut(bytes, count);
}

}  // namespace quarx::testing
