// What the full-screen program shows of the link: the "Communications"
// window while Show 1 is on, the retry count and the run time on the
// command lines, the target program's console output in the data window,
// the run state on the status line; and the keys typed while it runs.
#include <cstring>

#include "engine/console_capture.h"
#include "tui/debugger.h"
#include "tui/keys.h"
#include "tui/layout.h"
#include "tui/window_system.h"

namespace quarx {

namespace {

constexpr unsigned char kRuleChar = 0xC4;

unsigned long Seconds(std::uint32_t ticks) { return static_cast<unsigned long>(ticks) * 10 / 182; }

}  // namespace

void Debugger::ExchangeBegins() {
  ui().MouseHide();
  wroteCommandWindow_ = false;
}

void Debugger::ExchangeEnds() {
  if (wroteCommandWindow_) DrawBars(*this);
  wroteCommandWindow_ = false;
  ui().MouseShow();
}

bool Debugger::TrafficWanted() { return settings.ShowComm != 0; }

Status Debugger::TrafficBegins() {
  comm_ = TextWindow{};
  comm_.system = &ui();
  comm_.top = 2;
  comm_.height = 10;
  comm_.width = 60;
  comm_.left = static_cast<std::uint8_t>((ui().Columns() - comm_.width) / 2);  // centred
  comm_.normalColour = settings.MenuColor;
  comm_.highlightColour = settings.MenuHighlight;
  comm_.selectColour = settings.MenuSelect;
  return WindowOpen(comm_, 2, "Communications");
}

void Debugger::TrafficHeading(Direction direction) {
  switch (direction) {
    case Direction::kSend: wprintf(comm_, "\nSend "); break;
    case Direction::kReceive: wprintf(comm_, "\nReceive"); break;
    case Direction::kStop: wprintf(comm_, "\nStop "); break;
  }
}

void Debugger::TrafficByte(std::uint8_t byte) {
  if (comm_.cursorColumn > 55) wprintf(comm_, "\n ");
  wprintf(comm_, " %02X", byte);
}

void Debugger::TrafficEnds() {
  wprintf(comm_, "\n%cPress any key to continue%c", kSelectMark, kNormalMark);
  ui().GetKey();
  WindowClose(comm_);
}

void Debugger::Retry(int left, const Status& why) {
  WindowGoto(CommandWindow, 0, CommandWindow.cursorRow);
  wprintf(CommandWindow, "\rRetry count %i:  %s", left, ErrorMessage(why).c_str());
  wroteCommandWindow_ = true;
}

// A byte of the target program's console output: into the capture file,
// then onto DataWindow as a terminal would show it.  When the debugger
// wrote there since the program's last byte, the program's text starts on
// a line of its own rather than after the debugger's message.
void Debugger::ConsoleByte(std::uint8_t byte) {
  CaptureConsoleByte(*this, byte);
  TextWindow& w = DataWindow;
  if ((!wroteConsole_ || w.writes != consoleWrites_) && w.cursorColumn != 0) wprintf(w, "\n");
  if (byte == '\r') {
    w.cursorColumn = 0;
  } else if (byte == 7) {
    ui().Beep();
  } else if (byte != 0) {
    wprintf(w, "%c", byte);
    if (w.cursorColumn >= w.width) wprintf(w, "\n");
  }
  wroteConsole_ = true;
  consoleWrites_ = w.writes;
  ui().ScreenSetCursor(w.top + w.cursorRow, w.left + w.cursorColumn);
  ui().FlushSometimes();
}

void Debugger::RunGoesOn(std::uint32_t ticks) {
  TextWindow& w = CommandWindow;
  WindowGoto(w, 0, 0);
  wprintf(w, "\rElapsed run time: %5lu seconds", Seconds(ticks));
  wprintf(w, "\nReceived ASCII will be displayed. Keyhits sent to target. %cCtrl-C%c to abort",
          kHighlightMark, kNormalMark);
  wroteCommandWindow_ = true;
  ui().Flush();
}

// On a line of its own: the line the cursor is on may hold the program's
// last words.
void Debugger::RunTook(std::uint32_t ticks) {
  wprintf(DataWindow, "%cElapsed run time: %5lu seconds", DataWindow.cursorColumn != 0 ? '\n' : '\r',
          Seconds(ticks));
}

// "(RUNNING)" or "(Unknown)" at column 20 of the status line, then a piece
// of the rule the status line is drawn with.
void Debugger::RunStateChanged(RunState state) {
  const char* text = state == RunState::kRunning        ? "(RUNNING)"
                     : state == RunState::kStillRunning ? "(still running)"
                                                        : "(Unknown)";
  TextWindow& w = StatusWindow;
  WindowGoto(w, 20, w.cursorRow);
  if (state == RunState::kRunning) w.currentColour = static_cast<std::uint8_t>(w.currentColour | 0x80);
  wprintf(w, "%s", text);
  w.currentColour = w.normalColour;
  char rule[21];
  std::memset(rule, kRuleChar, 20);
  rule[20] = '\0';
  wprintf(w, "%s", rule);
  if (state == RunState::kRunning) ui().Flush();
}

void Debugger::Note(std::string_view text) {
  wprintf(DataWindow, "\n%.*s", static_cast<int>(text.size()), text.data());
}

int Debugger::TypedKey() { return ui().KeyboardRead(); }

int Debugger::WakeDescriptor() { return ui().console().InputFd(); }

void Debugger::Waiting() { ui().FlushSometimes(); }

bool Debugger::ConfirmStopped() {
  TextWindow& w = CommandWindow;
  WindowGoto(w, 0, w.cursorRow);
  wprintf(w, "\rTarget still running: stop it with its NMI or reset button, then press Enter");
  ui().Flush();
  const int key = ui().GetKey();
  DrawBars(*this);
  return key == key::kEnter;
}

}  // namespace quarx
