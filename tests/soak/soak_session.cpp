/*
 * Starts a board process and a debugger, joins them through a port that records attempts, and
 * keeps an outcome for each command run. Connect must have opened the serial port before Command
 * or AttemptsOf is called, since both go through port_, which is null until then. Command notes
 * how far the attempt list and the capture file had grown, so an outcome covers what was added
 * since.
 */
#include "commands/commands.h"
#include "soak/soak_session.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "target/link.h"
#include "target/serial_termios.h"
#include "target/serial_transport.h"
#include "engine/capture.h"
#include "soak/read_back.h"
#include "tui/window_system.h"

namespace quarx::testing {

SoakSession::SoakSession(const std::filesystem::path& dir, const FaultPeriods& faults,
                         std::vector<std::string> boardOptions)
    : capturePath_(dir / "soak.cap") {
  const std::pair<const char*, unsigned> periods[] = {
      {"--fault-corrupt", faults.corrupt}, {"--fault-drop", faults.drop}, {"--fault-console", faults.console}};
  // A period of 0 leaves the option out; a corrupt period of 50 adds --fault-corrupt 50.
  for (const auto& [option, period] : periods)
    if (period != 0) boardOptions.insert(boardOptions.end(), {option, std::to_string(period)});
  board_ = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, std::move(boardOptions));
  ::setenv("QUARX_COM1", board_->link().c_str(), 1);
  // 50 rows: a command whose every attempt meets console noise, and the
  // status request after each failed attempt, may print more lines than a
  // 25-row data window holds, and the checks read them from the window.
  auto console = std::make_unique<MemoryConsole>(50, 80);
  console->SetFallback("", 0);  // nothing here waits for a key
  debugger_ = std::make_unique<Debugger>(std::move(console));
  LayoutScreen(*debugger_);
}

SoakSession::~SoakSession() {
  // The debugger goes first because its link holds the transport to the board, which should still
  // be running while that is torn down.
  debugger_.reset();
  board_.reset();
}

Status SoakSession::Connect() {
  if (Status status = ExecuteCommand(d(), ("Capture " + capturePath_.string()).c_str());
      status != err::kOk)
    return status;
  // What COM1 does, but with the observer put in front of the real driver.
  auto real = std::make_unique<TermiosSerialPort>(d().link().hooks);
  if (real->SerialOpen(0, 57600).kind == kSerialFailed) return err::kCantInitComm;
  auto port = std::make_unique<ObservedPort>(d(), std::move(real));
  // The transport takes ownership of the port below, so port_ only borrows it and is valid no
  // longer than that transport.
  port_ = port.get();
  d().link().UseTransport(std::make_unique<SerialTransport>(d().link(), std::move(port)), false);
  const Status status = ConnectTarget(d());
  port_->TakeRetryLine();
  return status;
}

Outcome SoakSession::Command(const std::string& line) {
  Outcome o;
  o.line = line;
  o.firstAttempt = port_->attempts.size();
  d().BeginCommand();
  o.status = ExecuteCommand(d(), line.c_str());
  port_->TakeRetryLine();
  o.endAttempt = port_->attempts.size();
  std::string fresh = CaptureText(captured_);
  // Advance by the full length before RemoveAll, so that captured_ stays an offset into the file,
  // noise included. It starts at 0, so the first command's share also takes in whatever Connect
  // left in the capture.
  captured_ += fresh.size();
  o.noise = RemoveAll(fresh, kNoise);
  outcomes_.push_back(o);
  return o;
}

std::string SoakSession::CaptureText(std::size_t from) {
  // Output still buffered would be missing from the file that is read back here.
  d().capture().Flush();
  std::ifstream in(capturePath_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string SoakSession::WindowText(const TextWindow& w) {
  std::string text;
  for (int r = 0; r < w.height; ++r) {
    std::string row = d().ui().RowText(w.top + r).substr(w.left, w.width);
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased
    // and an empty line remains.
    row.erase(row.find_last_not_of(' ') + 1);
    text += row + "\n";
  }
  return text;
}

int SoakSession::AttemptsOf(const Outcome& o, std::uint8_t code) const {
  int n = 0;
  // The range is half open: 10 attempts before a command and 13 after it means indexes 10, 11 and
  // 12.
  for (std::size_t i = o.firstAttempt; i < o.endAttempt; ++i) n += port_->attempts[i] == code;
  return n;
}

}  // namespace quarx::testing
