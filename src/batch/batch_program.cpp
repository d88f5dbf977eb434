/*
 * Runs the debugger once without a screen, from the arguments to the exit status. RunBatch sets up
 * the output, the front end and the session, and Play takes the session through its steps:
 * configuration file, command-line settings, command file, connection, lines. The settings come
 * after the configuration, so they are applied on top of it. A step that fails reports its own
 * error, and the run then ends with 1 unless a termination signal decides the status.
 */
#include "batch/batch_program.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/allocator.h"
#include "base/cancellation.h"
#include "batch/batch_front_end.h"
#include "batch/batch_output.h"
#include "batch/batch_player.h"
#include "commands/command_files.h"
#include "commands/commands.h"
#include "commands/configuration.h"
#include "commands/dispatcher.h"
#include "commands/session.h"
#include "engine/run_control.h"
#include "target/link.h"
#include "target/register_table.h"
#include "target/serial_termios.h"

namespace quarx {
namespace {

// What a start-up step shared with the full-screen program writes for the
// screen's terminal, kept to be told the batch run's way.
class Messages {
 public:
  Messages() : stream_(open_memstream(&text_, &size_)) {}
  ~Messages() {
    Close();
    std::free(text_);
  }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  std::FILE* stream() { return stream_ != nullptr ? stream_ : stderr; }
  // Each line written, as an error of the run; blank lines and bells go.
  void Report(BatchOutput& out) {
    // The stream must be closed first: text_ and size_ are only brought up to date by a flush or a
    // close.
    Close();
    std::string line;
    // Goes one step past the end, where a supplied line end reports a last line that lacks its
    // own.
    for (std::size_t i = 0; i <= size_; ++i) {
      const char c = i < size_ ? text_[i] : '\n';
      if (c != '\n') {
        if (c != '\a') line += c;
      } else if (!line.empty()) {
        out.Error(line);
        line.clear();
      }
    }
  }

 private:
  void Close() {
    if (stream_ != nullptr) std::fclose(stream_);
    // Null turns the destructor's second Close into a no-op after Report.
    stream_ = nullptr;
  }
  // Declared ahead of stream_, as members are initialised in this order: the null and 0 are in
  // place before open_memstream takes the addresses.
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

bool ReadSettingsFile(Session& d, BatchOutput& out) {
  Messages messages;
  const bool read = ReadConfiguration(d, d.ProgramDirectory, messages.stream());
  messages.Report(out);
  return read;
}

bool TakeSettings(Session& d, const BatchOptions& options, BatchOutput& out) {
  for (const std::string& setting : options.settings) {
    std::string upper = setting;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Tried in upper case, so com1=9600 works as COM1=9600, while the error quotes the setting as
    // typed.
    if (!TakeSetting(d.settings, upper)) {
      out.Error("unknown option " + setting + "\n" + BatchUsageText);
      return false;
    }
  }
  return true;
}

bool PushTopFile(Session& d, const std::string& name, BatchOutput& out) {
  if (name.empty() || name == "-") {
    // The file stack closes what it is given: a copy of standard input.
    const int fd = ::dup(STDIN_FILENO);
    std::FILE* in = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (in == nullptr) {
      out.Error(std::string("cannot read standard input: ") + std::strerror(errno));
      return false;
    }
    d.files().Push(in, "<stdin>");
    return true;
  }
  std::FILE* file = std::fopen(name.c_str(), "r");
  if (file == nullptr) {
    out.Error("cannot open " + name + ": " + std::strerror(errno));
    return false;
  }
  d.files().Push(file, name);
  return true;
}

// Which device a serial port is, for a target that does not answer.
std::string PortText(Session& d) {
  const int port = d.settings.CommPort;
  // Device names are looked up from 0, so COM1 asks for 0; a simulation or a port outside 1 to 4
  // adds nothing to the message.
  if (d.link().IsSimulation() || port < 1 || port > 4) return "";
  return " (COM" + std::to_string(port) + " is " + SerialDeviceName(port - 1) + " at " +
         std::to_string(d.settings.BaudRate) + " baud)";
}

bool Connect(Session& d, BatchOutput& out) {
  std::string reason;
  const Status opened = d.link().LinkOpen(d.settings.CommPort, d.settings.BaudRate, &reason);
  // Only a negative status fails here, whereas ConnectTarget below must return exactly kOk.
  if (opened < 0) {
    out.Error(ErrorMessage(opened, reason));
    return false;
  }
  const Status status = ConnectTarget(d);
  // Prints the row that connecting may have left unfinished, so that it comes out before the
  // error.
  out.EndOfCommand();
  if (status != err::kOk) {
    out.Error(ErrorMessage(status) + PortText(d));
    return false;
  }
  return true;
}

// As the full-screen program leaves: bytes an abandoned run left in the
// target go back, and every table is released before the allocator's
// report.
void Leave(Session& d) {
  // After a termination signal the target is not written to; the tables and the link are still
  // released.
  if (d.link().RecoveryArmed() && TerminateFlag == 0) d.run().RestoreTarget();
  CmdStop(d, "");
  CmdClearSymbols(d, "");
  CmdNoFiles(d, "");
  d.link().LinkClose();
}

int Play(Session& d, BatchOutput& out, const BatchOptions& options, const char* argv0) {
  d.ProgramDirectory = ExecutableDirectory(argv0);
  if (!ReadSettingsFile(d, out)) return 1;
  if (!TakeSettings(d, options, out)) return 1;
  if (!PushTopFile(d, options.file, out)) return 1;
  Link& link = d.link();
  // Up to here a failure can simply return. From here on each path must reach Leave and
  // RemoveBreakHooks, so a failed connection is carried in a flag instead.
  link.hooks.InstallBreakHooks();
  const bool connected = Connect(d, out);
  const bool passed = connected && PlayBatch(d, out, options.keepGoing);
  out.EndOfCommand();
  Leave(d);
  link.hooks.RemoveBreakHooks();
  return passed ? 0 : 1;
}

}  // namespace

int RunBatch(int argc, char** argv) {
  BatchOutput out(stdout, stderr);
  BatchOptions options;
  std::string problem;
  if (!TakeBatchOptions(argc, argv, options, problem)) {
    out.Error(problem + "\n" + BatchUsageText);
    return 1;
  }
  if (options.help) {
    std::fputs(BatchUsageText, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("Quarx: remote debugger version 2.5.  %s\n", ProcessorVersionText);
    return 0;
  }
  InstallTerminationHandlers();
  int status = 1;
  {
    // The block destroys the session before the front end it was given, and both before the signal
    // is looked at; out outlives them.
    BatchFrontEnd front(out);
    Session session(front);
    front.Attach(session);
    status = Play(session, out, options, argc > 0 ? argv[0] : "quarx");
    // Detach reaches the link through the session, so it has to come while the session still
    // exists.
    front.Detach();
    session.alloc().AllocReport();
  }
  if (TerminateFlag != 0) {
    std::fprintf(stderr, "quarx: %s\n",
                 TerminateFlag == SIGHUP ? "the terminal hung up" : "ended by SIGTERM");
    // The shell's convention for an end by signal, in place of the run's own status: SIGTERM (15)
    // gives 143, SIGHUP (1) gives 129.
    return 128 + TerminateFlag;
  }
  return status;
}

}  // namespace quarx
