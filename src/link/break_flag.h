// Ctrl-C (SIGINT) only sets BreakFlag; long operations poll it and end with
// "Operation aborted".  The one mutable global of the program, because a
// signal handler writes it.
#pragma once

#include <csignal>

namespace quarx {

extern volatile std::sig_atomic_t BreakFlag;

}  // namespace quarx
