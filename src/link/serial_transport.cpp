#include "link/serial_transport.h"

#include "core/debugger.h"
#include "core/dispatcher.h"
#include "core/layout.h"
#include "link/break_flag.h"
#include "link/console_capture.h"
#include "link/link.h"
#include "link/ticks.h"
#include "ui/window_system.h"

namespace quarx {

SerialTransport::SerialTransport(Debugger& d, std::unique_ptr<SerialPort> port)
    : d_(d), port_(std::move(port)) {}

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

  if (comm != nullptr) wprintf(*comm, "\nReceive");
  std::uint8_t* frame = &reply.code;  // code, length and data are contiguous
  int expected = 3, position = 0, received = 0, silence = 0;
  unsigned sum = 0;
  Status result = err::kNoResponse;
  const int wakeFd = run ? d_.ui().console().InputFd() : -1;
  const int limit = d_.link().BufferSize;

  for (;;) {
    const int c = port.SerialGetByte(kWaitTicks, wakeFd);
    if (c == kSerialLineError) return err::kCommError;
    if (c == kSerialWoken) {
      SendKeys();
      // Ctrl-C, or a hang-up of the terminal, whose input then stays
      // readable for ever: end the wait now rather than spin on it.
      if (BreakFlag) {
        d_.PendingError = err::kAborted;
        return err::kAborted;
      }
      continue;
    }
    if (c == kSerialTimeout) {
      silence += kWaitTicks;
      result = err::kNoResponse;
      if (run) SendKeys();
      d_.ui().FlushSometimes();
      if (silence <= kSilenceLimit) continue;
      if (!run) return result;
      if (BreakFlag) {
        d_.PendingError = err::kAborted;
        return err::kAborted;
      }
      // The target runs on: forget any partial frame and show the time.
      expected = 3;
      position = 0;
      sum = 0;
      silence = 0;
      ShowRunTime();
      continue;
    }

    silence = 0;
    if (++received > kBreakCheckBytes && BreakFlag) {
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
    if (++position == expected) return (sum & 0xFF) != 0 ? err::kBadResponse : err::kOk;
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

void SerialTransport::DiscardInput(int times, int ticks) {
  for (int i = 0; i < times; ++i) port_->SerialGetByte(ticks);
}

}  // namespace quarx
