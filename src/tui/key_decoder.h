// Turns the bytes a terminal sends into key codes and mouse reports:
// escape sequences of the cursor, function and editing keys (with their
// Ctrl and Alt forms), ESC + letter as an Alt-letter, xterm mouse reports
// (the X10 byte form and the SGR form), and UTF-8 text mapped to CP437.
// It reads from no device: the console feeds it what it read, and tests
// feed it strings.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tui/console.h"

namespace quarx {

struct InputEvent {
  bool isMouse = false;
  int key = 0;
  MouseSample mouse;
};

class KeyDecoder {
 public:
  KeyDecoder();

  // Adds (or replaces) the sequence of one key, e.g. from the terminal's
  // description.  Sequences that do not begin with ESC are ignored so that
  // no plain character is taken for a key.
  void AddSequence(std::string_view sequence, int code);

  void Feed(std::string_view bytes);

  // The next complete event, false when none is complete yet.
  bool Next(InputEvent& event);

  // True when bytes wait that may still become a longer sequence.
  bool Pending() const { return !buffer_.empty(); }

  // No more bytes came in time: what waits is taken as typed (a lone ESC is
  // the Esc key).
  void Timeout() { timedOut_ = true; }

 private:
  enum class Match { kEvent, kIncomplete, kSkip };
  Match Decode(InputEvent& event);
  Match DecodeEscape(InputEvent& event);
  Match DecodeX10Mouse(InputEvent& event);
  Match DecodeSgrMouse(InputEvent& event);
  Match DecodeUtf8(InputEvent& event);

  std::map<std::string, int> sequences_;
  std::string buffer_;
  std::size_t used_ = 0;  // bytes of buffer_ the last match took
  bool timedOut_ = false;
};

}  // namespace quarx
