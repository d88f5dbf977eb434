// Signals qxemu answers.  The handlers only set these flags; the serving
// loop acts on them between bytes and between slices of a run.
#pragma once

#include <csignal>

namespace qxemu {

struct SignalFlags {
  static volatile std::sig_atomic_t quit;  // SIGTERM, SIGINT, SIGHUP: end cleanly
  static volatile std::sig_atomic_t nmi;   // SIGUSR1: stop a running program
  static volatile std::sig_atomic_t dump;  // SIGUSR2: write the memory dump and the summary
};

// Installed without SA_RESTART so that a waiting poll returns at once.
void InstallSignalHandlers();

}  // namespace qxemu
