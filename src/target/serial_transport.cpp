#include "target/serial_transport.h"

#include <algorithm>

#include "commands/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "base/break_flag.h"
#include "engine/console_capture.h"
#include "target/link.h"
#include "target/requests.h"
#include "base/ticks.h"
#include "tui/window_system.h"

namespace quarx {

namespace {

// Bits of one byte on the line: start, 8 data and 2 stop bits.
constexpr unsigned kBitsPerByte = 11;

}  // namespace

SerialTransport::SerialTransport(Debugger& d, std::unique_ptr<SerialPort> port, unsigned baud)
    : d_(d), port_(std::move(port)), baud_(baud > 0 ? baud : 1) {}

SerialTransport::~SerialTransport() { port_->SerialClose(); }

Status SerialTransport::Exchange(const Frame& request, Frame& reply, int attempts) {
  WindowSystem& ui = d_.ui();
  ui.MouseHide();
  TextWindow comm;
  const bool showing = d_.settings.ShowComm != 0;
  if (showing) {
    comm.system = &ui;
    comm.top = 2;
    comm.height = 10;
    comm.width = 60;
    comm.left = static_cast<std::uint8_t>((ui.Columns() - comm.width) / 2);  // centred
    comm.normalColour = d_.settings.MenuColor;
    comm.highlightColour = d_.settings.MenuHighlight;
    comm.selectColour = d_.settings.MenuSelect;
    if (Status status = WindowOpen(comm, 2, "Communications"); status != err::kOk) {
      ui.MouseShow();
      return status;
    }
  }
  const bool run = attempts == 0;
  runStart_ = Ticks();
  runTicks_ = 0;
  wroteCommandWindow_ = false;

  Status result;
  for (int left = attempts;;) {
    result = Attempt(request, reply, run, showing ? &comm : nullptr);
    if (result == err::kOk || result == err::kAborted) break;
    WindowGoto(d_.CommandWindow, 0, d_.CommandWindow.cursorRow);
    wprintf(d_.CommandWindow, "\rRetry count %i:  %s", left, ErrorMessage(d_, result).c_str());
    wroteCommandWindow_ = true;
    if (--left <= 0) break;
    // Every GET_STATUS reply says the same: a late one may stand for it.
    if (request.code != req::kGetStatus) Resync(showing ? &comm : nullptr);
  }
  if (run) runTicks_ = Ticks() - runStart_;

  if (showing) {
    wprintf(comm, "\n%cPress any key to continue%c", kSelectMark, kNormalMark);
    ui.GetKey();
    WindowClose(comm);
  }
  // On a line of its own: the line the cursor is on may hold the program's
  // last words.
  if (runTicks_ > kSilenceLimit)
    wprintf(d_.DataWindow, "%cElapsed run time: %5lu seconds",
            d_.DataWindow.cursorColumn != 0 ? '\n' : '\r',
            static_cast<unsigned long>(runTicks_) * 10 / 182);
  if (wroteCommandWindow_) DrawBars(d_);
  ui.MouseShow();
  return result;
}

Status SerialTransport::Attempt(const Frame& request, Frame& reply, bool run, TextWindow* comm) {
  Send(request, comm);
  const Status status = Receive(reply, run, comm, kSilenceLimit);
  if (status == err::kOk) TakeLaterCopies(reply, comm);
  return status;
}

void SerialTransport::Send(const Frame& request, TextWindow* comm) {
  SerialPort& port = *port_;
  std::uint8_t bytes[kMaxFrameBytes];
  const int count = EncodeFrame(request, bytes);

  if (comm != nullptr) wprintf(*comm, "\nSend ");
  // Without a shared line nothing can echo the request, and the reply may
  // be on its way before the send returns: drop stale input first.
  if (port.PointToPoint()) port.SerialFlushInput();
  port.SerialSetRts(true);
  port.SerialPut(bytes, count);
  if (comm != nullptr)
    for (int i = 0; i < count; ++i) ShowByte(comm, bytes[i]);
  port.SerialSetRts(false);
  if (!port.PointToPoint()) port.SerialFlushInput();
}

// The longest a reply may take: the silence that ends an attempt, and the
// time two of the longest frames take on the line.  Console text before a
// reply resets the silence but not this.
int SerialTransport::LimitTicks(int silenceLimit) const {
  const unsigned bits = 2u * kMaxFrameBytes * kBitsPerByte * 182u;
  return silenceLimit + static_cast<int>((bits + baud_ * 10u - 1) / (baud_ * 10u));
}

Status SerialTransport::Receive(Frame& reply, bool run, TextWindow* comm, int silenceLimit) {
  SerialPort& port = *port_;
  if (comm != nullptr) wprintf(*comm, "\nReceive");
  std::uint8_t* frame = &reply.code;  // code, length and data are contiguous
  int expected = 3, position = 0, received = 0, silence = 0;
  unsigned sum = 0;
  Status result = err::kNoResponse;
  int wakeFd = run ? d_.ui().console().InputFd() : -1;
  const int limit = d_.link().BufferSize;
  const std::uint32_t start = Ticks();
  const std::uint32_t limitTicks = static_cast<std::uint32_t>(LimitTicks(silenceLimit));
  bool stopAsked = false;
  std::uint32_t stopAskedAt = 0;

  // Ctrl-C, or a hang-up of the terminal.  A running target is asked to
  // stop and has a moment to send its stop frame; true when the wait ends
  // now.  A hang-up's input stays readable for ever: stop watching it.
  auto giveUp = [&] {
    if (!run || TerminateFlag != 0) return true;
    if (!stopAsked) {
      SendStop(comm);
      stopAsked = true;
      stopAskedAt = Ticks();
      wakeFd = -1;
      return false;
    }
    return Ticks() - stopAskedAt > static_cast<std::uint32_t>(kStopWaitTicks);
  };

  for (;;) {
    if (!run && Ticks() - start > limitTicks) return err::kNoResponse;
    const int c = port.SerialGetByte(kWaitTicks, wakeFd);
    if (c == kSerialLineError) return err::kCommError;
    if (c == kSerialWoken) {
      SendKeys();
      if (BreakFlag && giveUp()) {
        d_.PendingError = err::kAborted;
        return err::kAborted;
      }
      continue;
    }
    if (c == kSerialTimeout) {
      silence += kWaitTicks;
      result = err::kNoResponse;
      if (run && !stopAsked) SendKeys();
      d_.ui().FlushSometimes();
      if (run && BreakFlag && giveUp()) {
        d_.PendingError = err::kAborted;
        return err::kAborted;
      }
      if (silence <= silenceLimit) continue;
      if (!run) return result;
      // The target runs on: forget any partial frame and show the time.
      expected = 3;
      position = 0;
      sum = 0;
      silence = 0;
      ShowRunTime();
      continue;
    }

    silence = 0;
    ++received;
    // While a run's bytes are the program's output, Ctrl-C counts at once;
    // once a frame has begun, the stop frame is on its way.
    const bool output = position == 0 && c < kFirstFunctionCode;
    if (BreakFlag && (run ? output : received > kBreakCheckBytes) && giveUp()) {
      d_.PendingError = err::kAborted;
      return err::kAborted;
    }
    if (comm != nullptr) ShowByte(comm, static_cast<std::uint8_t>(c));
    if (position == 1 && c > limit) {
      // Longer than the target may send: this was no frame.  Start again
      // with this byte as a possible first one.
      expected = 3;
      position = 0;
      sum = 0;
    }
    if (position == 0 && c < kFirstFunctionCode) {
      ConsoleOutput(static_cast<std::uint8_t>(c));
      continue;
    }
    if (position < 2 + kMaxFrameData) frame[position] = static_cast<std::uint8_t>(c);
    sum += static_cast<unsigned>(c);
    if (position == 1) expected = c + 3;
    if (++position != expected) continue;
    if ((sum & 0xFF) != 0) return err::kBadResponse;
    // The echo of the stop request on a shared line is no reply.
    if (reply.code != req::kStop) return err::kOk;
    expected = 3;
    position = 0;
    sum = 0;
  }
}

// Sent into a reply that may be arriving: nothing received is dropped.
void SerialTransport::SendStop(TextWindow* comm) {
  Frame stop;
  stop.code = req::kStop;
  std::uint8_t bytes[kMaxFrameBytes];
  const int count = EncodeFrame(stop, bytes);
  port_->SerialSetRts(true);
  port_->SerialPut(bytes, count);
  port_->SerialSetRts(false);
  if (comm == nullptr) return;
  wprintf(*comm, "\nStop ");
  for (int i = 0; i < count; ++i) ShowByte(comm, bytes[i]);
}

// After a failed attempt the reply it missed may still come, late, and the
// next attempt would take it for its own.  Replies come in request order
// and carry their function code: once the reply to a GET_STATUS is in,
// nothing older can follow.  It may wait through one late reply first.
void SerialTransport::Resync(TextWindow* comm) {
  Frame status;
  status.code = req::kGetStatus;
  Send(status, comm);
  Frame reply;
  while (Receive(reply, false, comm, 2 * kSilenceLimit) == err::kOk &&
         reply.code != req::kGetStatus) {
  }
}

// A target answers each request once, so when another frame follows a
// reply at once, the first was a copy of an earlier reply (of this request
// or another) and the last one is the answer.
void SerialTransport::TakeLaterCopies(Frame& reply, TextWindow* comm) {
  // Two bytes' time on the line, and at least a millisecond.
  const int wait = static_cast<int>((2 * kBitsPerByte * 1000 + baud_ - 1) / baud_);
  while (port_->SerialInputWaiting(std::max(wait, 1))) {
    Frame later;
    if (Receive(later, false, comm, kSilenceLimit) != err::kOk) return;
    reply = later;
  }
}

void SerialTransport::ShowByte(TextWindow* comm, std::uint8_t byte) {
  if (comm->cursorColumn > 55) wprintf(*comm, "\n ");
  wprintf(*comm, " %02X", byte);
}

// A byte of the target program's console output: into the capture file,
// then onto DataWindow as a terminal would show it.  When the debugger
// wrote there since the program's last byte, the program's text starts on
// a line of its own rather than after the debugger's message.
void SerialTransport::ConsoleOutput(std::uint8_t byte) {
  CaptureConsoleByte(d_, byte);
  TextWindow& w = d_.DataWindow;
  if ((!wroteConsole_ || w.writes != consoleWrites_) && w.cursorColumn != 0) wprintf(w, "\n");
  if (byte == '\r') {
    w.cursorColumn = 0;
  } else if (byte == 7) {
    d_.ui().Beep();
  } else if (byte != 0) {
    wprintf(w, "%c", byte);
    if (w.cursorColumn >= w.width) wprintf(w, "\n");
  }
  wroteConsole_ = true;
  consoleWrites_ = w.writes;
  d_.ui().ScreenSetCursor(w.top + w.cursorRow, w.left + w.cursorColumn);
  d_.ui().FlushSometimes();
}

void SerialTransport::ShowRunTime() {
  runTicks_ = Ticks() - runStart_;
  TextWindow& w = d_.CommandWindow;
  WindowGoto(w, 0, 0);
  wprintf(w, "\rElapsed run time: %5lu seconds", static_cast<unsigned long>(runTicks_) * 10 / 182);
  wprintf(w, "\nReceived ASCII will be displayed. Keyhits sent to target. %cCtrl-C%c to abort",
          kHighlightMark, kNormalMark);
  wroteCommandWindow_ = true;
  d_.ui().Flush();
}

// Keys typed while the target runs go to it; only ASCII can be sent.
void SerialTransport::SendKeys() {
  while (int key = d_.ui().KeyboardRead())
    if (key < 0x80) port_->SerialPutByte(static_cast<std::uint8_t>(key));
}

bool SerialTransport::TakeStopFrame() {
  Frame frame;
  while (Receive(frame, false, nullptr, 2 * kWaitTicks) == err::kOk)
    if (frame.code == req::kRun) return true;
  return false;
}

void SerialTransport::DiscardInput(int times, int ticks) {
  for (int i = 0; i < times; ++i) port_->SerialGetByte(ticks);
}

}  // namespace quarx
