// quarx --batch: the debugger with no screen, playing a command file
// against the target, for scripts and CI runs of Z80 code.
#pragma once

#include "batch/batch_options.h"

namespace quarx {

// The whole batch program; returns the exit status: 0 when every line
// succeeded, 1 when one failed or the run could not start, 128 plus the
// signal's number after SIGTERM or SIGHUP.
int RunBatch(int argc, char** argv);

}  // namespace quarx
