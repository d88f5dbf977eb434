#include "session.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "faults.h"
#include "signals.h"

namespace qxemu {
namespace {

// A partial frame is dropped once the line has been quiet this long.  The
// debugger gives up on a reply after about a second and sends the request
// again, so by then the board is waiting for a frame start again.
constexpr auto kFrameGap = std::chrono::milliseconds(250);
constexpr int kIdleWaitMs = 100;

// A run checks the line and the signals after every slice of instructions.
constexpr unsigned kSliceInstructions = 20000;
// A program that asked this often in one slice for a key without getting one
// is waiting for the keyboard: the next line check may wait a little.
constexpr unsigned kWaitingPolls = 100;
constexpr int kKeyWaitMs = 10;

}  // namespace

Session::Session(const Options& options, Pty& pty, Board& board, Cpu& cpu)
    : options_(options),
      pty_(pty),
      board_(board),
      cpu_(cpu),
      monitor_(board, cpu, options.monitor, [this] { return RunProgram(); }),
      reader_(options.monitor.buffer_size),
      wire_(options.wire) {}

void Session::Trace(const std::string& text) const {
  if (options_.trace) std::fprintf(stderr, "qxemu: %s\n", text.c_str());
}

void Session::TraceFrame(const char* direction, std::span<const std::uint8_t> bytes, const char* note) const {
  if (!options_.trace) return;
  std::string text = direction;
  char hex[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, " %02X", b);
    text += hex;
  }
  if (note && *note) text += std::string("  (") + note + ")";
  Trace(text);
}

int Session::Serve() {
  while (!SignalFlags::quit && exit_status_ == kExitOk) {
    if (SignalFlags::dump) WriteReports(false);
    if (input_.empty()) ReadLine(kIdleWaitMs);
    while (!input_.empty() && !SignalFlags::quit && exit_status_ == kExitOk) {
      std::uint8_t byte = input_.front();
      input_.pop_front();
      Feed(byte);
    }
    if (reader_.InFrame() && Clock::now() - last_byte_ > kFrameGap) {
      reader_.Reset();
      ++summary_.resyncs;
      Trace("partial frame dropped after a quiet line");
    }
  }
  return exit_status_;
}

void Session::ReadLine(int timeout_ms) {
  pollfd p{pty_.master(), POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  // One read at a time: the input is worked off before the next, so a peer
  // that floods the line cannot make the queue grow without limit.
  std::uint8_t buffer[512];
  if (std::size_t n = pty_.Read(buffer)) {
    wire_.Received(n);
    summary_.host_bytes += n;
    input_.insert(input_.end(), buffer, buffer + n);
    last_byte_ = Clock::now();
  }
}

void Session::Feed(std::uint8_t byte) {
  using Event = FrameReader::Event;
  switch (reader_.Feed(byte)) {
    case Event::kNone: break;
    case Event::kFrame: OnRequest(reader_.frame()); break;
    case Event::kBadChecksum:
      ++summary_.bad_checksum;
      Trace("frame with a bad checksum dropped");
      break;
    case Event::kTooLong:
      ++summary_.too_long;
      Trace("frame longer than the buffer abandoned");
      break;
    case Event::kNoise: ++summary_.noise_bytes; break;
  }
}

bool Session::CheckLine() {
  LineSettings line = pty_.Settings();
  if (!last_line_ || last_line_->Text() != line.Text()) Trace("line set to " + line.Text());
  last_line_ = line;
  summary_.line = line;
  std::string problem;
  if (options_.expect_8n2 && !line.Is8N2()) problem = "expected 8N2";
  if (options_.expect_baud && line.baud != options_.expect_baud)
    problem += (problem.empty() ? "" : ", ") + std::string("expected ") + std::to_string(options_.expect_baud) +
               " baud";
  if (problem.empty()) return true;
  std::fprintf(stderr, "qxemu: line is set to %s, %s\n", line.Text().c_str(), problem.c_str());
  exit_status_ = kExitLine;
  return false;
}

void Session::OnRequest(const Frame& request) {
  std::vector<std::uint8_t> raw = EncodeFrame(request.code, request.data);
  TraceFrame("<-", raw, Monitor::RequestName(request.code));
  if (!CheckLine()) return;
  ++summary_.requests[request.code];
  Monitor::Reply reply = monitor_.Handle(request);
  if (SignalFlags::quit) return;
  if (!reply) {
    ++summary_.unanswered;
    Trace("request not answered: unknown code or data that does not fit it");
    return;
  }
  wire_.Turnaround();
  // Console bytes of a PORT_OUT to the console port go out before its reply.
  FlushConsole();
  SendReply(request.code, *reply);
}

void Session::SendReply(std::uint8_t code, const std::vector<std::uint8_t>& data) {
  std::uint64_t exchange = ++summary_.exchanges;
  FaultChoice fault = ChooseFaults(options_.faults, exchange, code == request::kRun);
  if (fault.console) {
    ++summary_.fault_console;
    const std::string& text = options_.faults.text;
    Send({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    Trace("fault: console text before reply " + std::to_string(exchange));
  }
  if (fault.brk) {
    ++summary_.fault_break;
    if (pty_.SendBreak() != 0) ++summary_.break_failed;
    Trace("fault: line break before reply " + std::to_string(exchange));
  }
  std::vector<std::uint8_t> frame = EncodeFrame(code, data);
  std::vector<std::uint8_t> previous = std::move(last_reply_);
  last_reply_ = frame;
  if (fault.late) {
    ++summary_.fault_late;
    Trace("fault: reply " + std::to_string(exchange) + " late");
    WaitLate();
  }
  if (fault.stale && !previous.empty()) {
    ++summary_.fault_stale;
    TraceFrame("~>", previous, "fault: copy of the previous reply");
    // One write with the reply, so that the two meet the line back to back.
    frame.insert(frame.begin(), previous.begin(), previous.end());
  }
  if (fault.drop) {
    ++summary_.fault_drop;
    TraceFrame("-x", frame, "fault: reply dropped");
    return;
  }
  if (fault.corrupt) {
    ++summary_.fault_corrupt;
    frame.back() = std::uint8_t(frame.back() + 1);
  }
  TraceFrame("->", frame, fault.corrupt ? "fault: checksum corrupted" : "");
  Send(frame);
}

// A slow monitor: nothing is read meanwhile, and what the host sends waits
// on the line.
void Session::WaitLate() {
  const auto until = Clock::now() + std::chrono::milliseconds(options_.faults.late_ms);
  while (!SignalFlags::quit && Clock::now() < until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    poll(nullptr, 0, int(std::min<long long>(left.count() + 1, kIdleWaitMs)));
  }
}

void Session::Send(std::span<const std::uint8_t> bytes) {
  summary_.board_bytes += bytes.size();
  wire_.Send(pty_, bytes, SignalFlags::quit);
}

void Session::FlushConsole() {
  if (!board_.HasConsoleOutput()) return;
  std::string out = board_.TakeConsoleOutput();
  Send({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()});
}

// Everything the host sends while the program runs is a key for it, except
// the stop request: its three bytes, which no key is, end the run.  A
// partial request at the end of the input waits for the rest.
bool Session::TakeKeys() {
  for (std::uint8_t byte : input_) {
    if (options_.host_stop && byte == kStopRequest[stop_matched_]) {
      if (++stop_matched_ < sizeof kStopRequest) continue;
      stop_matched_ = 0;
      input_.clear();
      return true;
    }
    for (std::size_t i = 0; i < stop_matched_; ++i) PushKey(kStopRequest[i]);
    stop_matched_ = 0;
    if (options_.host_stop && byte == kStopRequest[0]) {
      stop_matched_ = 1;
      continue;
    }
    PushKey(byte);
  }
  input_.clear();
  return false;
}

void Session::PushKey(std::uint8_t key) {
  if (board_.PushKey(key)) ++summary_.keys;
}

std::optional<std::uint8_t> Session::RunProgram() {
  ++summary_.runs;
  // An NMI signalled while nothing ran has nothing to stop.
  SignalFlags::nmi = 0;
  Trace("running");
  std::optional<std::uint8_t> state;
  stop_matched_ = 0;
  for (;;) {
    if (TakeKeys()) {
      state = stop::kHost;
      break;
    }
    if (SignalFlags::quit) return std::nullopt;
    if (SignalFlags::dump) WriteReports(false);
    if (SignalFlags::nmi) {
      SignalFlags::nmi = 0;
      state = stop::kNmi;
      break;
    }
    state = cpu_.Run(kSliceInstructions);
    FlushConsole();
    if (state) break;
    ReadLine(board_.TakeEmptyPolls() > kWaitingPolls ? kKeyWaitMs : 0);
  }
  board_.TakeEmptyPolls();
  ++summary_.stops[*state];
  Trace("stopped, state " + std::to_string(*state));
  return state;
}

void Session::WriteReports(bool at_exit) {
  SignalFlags::dump = 0;
  summary_.console_bytes = board_.console_bytes();
  summary_.console_dropped = board_.dropped_console_bytes();
  summary_.keys_dropped = board_.dropped_keys();
  // Before the first request the settings are those of the line right now.
  if (!last_line_) summary_.line = pty_.Settings();
  if (!options_.dump_path.empty()) {
    std::vector<std::uint8_t> image = board_.Image();
    if (!WriteFileAtomically(options_.dump_path, image.data(), image.size()))
      std::fprintf(stderr, "qxemu: cannot write %s\n", options_.dump_path.c_str());
  }
  std::string text = SummaryText(summary_);
  if (!options_.summary_path.empty()) {
    if (!WriteFileAtomically(options_.summary_path, text.data(), text.size()))
      std::fprintf(stderr, "qxemu: cannot write %s\n", options_.summary_path.c_str());
  } else if (at_exit) {
    std::fputs(text.c_str(), stderr);
  }
}

}  // namespace qxemu
