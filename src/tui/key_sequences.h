// The escape sequences terminals send for the keys the program knows, and
// the names of the same keys in the terminal description database.
#pragma once

#include <span>

namespace quarx {

struct KeySequence {
  const char* bytes;
  int code;
};

struct KeyCapability {
  const char* name;  // terminfo capability
  int code;
};

// Sequences of xterm and its relatives (tmux, screen, rxvt, the Linux
// console), in normal cursor-key mode.
std::span<const KeySequence> BuiltinKeySequences();

// Capabilities looked up at run time, since the Ctrl- and Alt- forms differ
// between terminal descriptions.
std::span<const KeyCapability> KeyCapabilities();

}  // namespace quarx
