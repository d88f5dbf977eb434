// Executes arbitrary command lines on the simulation target, the way the
// main loop does: up to 16 lines per input, separated by line ends, each cut
// to the 255 characters a command-file line may hold.  The debugger lives across
// inputs (symbols, breakpoints, watches and files pile up) and is built anew
// every 2000 inputs.
//
// Left out: DOS (runs a shell), COM1 to COM4 (would open the machine's real
// serial ports), an Edit with no value after its address (it edits
// interactively, which only a person ends), and any line naming a path with
// a '/', so every file a command writes lands in the scratch directory.
// Every prompt and dialog a line opens gets Esc.
//
// A line still running after a quarter of a second gets Ctrl-C, as from a user
// waiting at an endless Next or Go; a line that then does not end is a hang
// the fuzzer reports.  Checked: every line ends with a status of the error
// table, and a composed message comes with its text.
#include <signal.h>
#include <time.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_debugger.h"
#include "base/cancellation.h"

namespace {

using namespace quarx;

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The words of a line, split at blanks and tabs as the dispatcher does.
std::string_view Word(std::string_view line, std::size_t& at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  const std::size_t start = at;
  while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r' &&
         line[at] != '\n')
    ++at;
  return line.substr(start, at - start);
}

// Ctrl-C from a timer signal that libFuzzer does not use itself.
timer_t ArmCtrlC() {
  struct sigaction action = {};
  action.sa_handler = [](int) { BreakFlag = 1; };
  action.sa_flags = SA_RESTART;
  sigaction(SIGRTMIN, &action, nullptr);
  sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGRTMIN;
  timer_t timer;
  timer_create(CLOCK_MONOTONIC, &event, &timer);
  return timer;
}

void SetCtrlC(timer_t timer, long milliseconds) {
  itimerspec when = {};
  when.it_value.tv_sec = milliseconds / 1000;
  when.it_value.tv_nsec = milliseconds % 1000 * 1000000;
  timer_settime(timer, 0, &when, nullptr);
}

bool Excluded(std::string_view line) {
  if (line.find('/') != std::string_view::npos) return true;
  std::size_t at = 0;
  const std::string_view keyword = Word(line, at);
  for (const char* shell : {"DOS", "COM1", "COM2", "COM3", "COM4"})
    if (SameWord(keyword, shell)) return true;
  for (const char* edit : {"Edit", "E", "M", "Mem"})
    if (SameWord(keyword, edit)) {
      Word(line, at);                  // the address
      return Word(line, at).empty();   // no value: interactive
    }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<fuzz::FuzzDebugger> harness;
  static int inputs = 0;
  if (harness == nullptr || ++inputs % 2000 == 0) {
    harness.reset();  // closes whatever files the last one held open
    fuzz::ClearScratch();
    harness = std::make_unique<fuzz::FuzzDebugger>();
  }
  Debugger& d = harness->d();
  static const timer_t ctrlC = ArmCtrlC();
  // QUARX_FUZZ_VERBOSE=1 shows every line with its status and time, for triage.
  static const bool verbose = std::getenv("QUARX_FUZZ_VERBOSE") != nullptr;

  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int lines = 0; lines < 16 && !text.empty(); ++lines) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.size() > static_cast<std::size_t>(Debugger::kCommandFileLineLength))
      line = line.substr(0, Debugger::kCommandFileLineLength);
    if (line.find('\0') != std::string_view::npos || Excluded(line)) continue;

    std::memcpy(d.CommandBuffer, line.data(), line.size());
    d.CommandBuffer[line.size()] = '\0';
    d.BeginCommand();
    BreakFlag = 0;
    SetCtrlC(ctrlC, 250);
    const auto start = std::chrono::steady_clock::now();
    const Status status = ExecuteCommand(d, d.CommandBuffer);
    SetCtrlC(ctrlC, 0);
    if (verbose)
      std::fprintf(stderr, "%4d %6lld us  %s\n", status.code(),
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count()),
                   std::string(line).c_str());
    FUZZ_CHECK(status <= 0 && status >= err::kNoTraceStorage, "\"%s\" gave status %d",
               std::string(line).c_str(), status.code());
    if (status == err::kErrorText)
      FUZZ_CHECK(!ErrorMessage(status).empty(), "\"%s\" composed no message", std::string(line).c_str());
    FUZZ_CHECK(!ErrorMessage(status).empty() || status == err::kOk, "no message for %d", status.code());
    d.ui().Flush();
  }
  return 0;
}
