/*
 * Turns process signals into flags for polling code. Each handler makes one store to a volatile
 * sig_atomic_t, since little else is allowed in a handler.
 */
#include "signals.h"

namespace qxemu {

volatile std::sig_atomic_t SignalFlags::quit = 0;
volatile std::sig_atomic_t SignalFlags::nmi = 0;
volatile std::sig_atomic_t SignalFlags::dump = 0;

namespace {

void OnQuit(int) { SignalFlags::quit = 1; }
void OnNmi(int) { SignalFlags::nmi = 1; }
void OnDump(int) { SignalFlags::dump = 1; }

void Install(int signal, void (*handler)(int)) {
  // The empty braces zero sa_flags too; stray bits there would change how the signal is delivered.
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  Install(SIGTERM, OnQuit);
  Install(SIGINT, OnQuit);
  Install(SIGHUP, OnQuit);
  Install(SIGUSR1, OnNmi);
  Install(SIGUSR2, OnDump);
  // A debugger that closed the line must not kill the board.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace qxemu
