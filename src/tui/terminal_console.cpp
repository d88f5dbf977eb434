#include "tui/terminal_console.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <term.h>
#undef lines
#undef columns

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <thread>

#include "base/cancellation.h"
#include "base/cp437.h"
#include "tui/key_sequences.h"

namespace quarx {

namespace {

constexpr int kEscapeDelayMs = 25;  // wait for the rest of an escape sequence
constexpr std::size_t kMouseQueue = 256;
constexpr std::uint32_t kUnknownCell = 0xFFFFFFFF;

// PC colour numbers (blue is 1, red 4) to the terminal's (red 1, blue 4).
constexpr short kPcToTerminal[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Colour pair of a foreground and background.  Grey on black, the
// terminal's own pair 0, is the one combination left at pair 0, so all 128
// (or 64) combinations fit the pairs from 0 up.
short PairOf(int fg, int bg, int foregrounds) {
  const int index = bg * foregrounds + fg;
  constexpr int kGreyOnBlack = 7;
  if (index == kGreyOnBlack) return 0;
  return static_cast<short>(index < kGreyOnBlack ? index + 1 : index);
}

void WriteAll(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

bool Utf8Locale() {
  const char* set = nl_langinfo(CODESET);
  return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string& error) {
  // Box and shade characters need a Unicode locale.
  std::setlocale(LC_ALL, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "Quarx needs a terminal on standard input and output";
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> c(new TerminalConsole);
  c->screen_ = newterm(nullptr, stdout, stdin);
  if (c->screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("Unknown terminal type ") + (term != nullptr ? term : "(TERM not set)");
    return nullptr;
  }
  set_term(c->screen_);
  c->active_ = true;
  cbreak();  // not raw: Ctrl-C must still raise SIGINT
  // Ctrl-S and Ctrl-Q are keys like the others, not flow control that
  // would freeze the screen.
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) == 0) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    def_prog_mode();
  }
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded from the bytes, see KeyDecoder
  typeahead(-1);
  leaveok(stdscr, FALSE);
  c->SetUpColours();
  c->SetUpKeys();
  c->rows_ = LINES;
  c->columns_ = COLS;
  c->MouseReporting(true);
  return c;
}

TerminalConsole::~TerminalConsole() {
  if (screen_ == nullptr) return;
  Suspend();
  delscreen(screen_);
}

void TerminalConsole::SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  sixteenColours_ = COLORS >= 16 && COLOR_PAIRS >= 128;
  colours_ = sixteenColours_ || (COLORS >= 8 && COLOR_PAIRS >= 64);
  if (!colours_) return;
  const int foregrounds = sixteenColours_ ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < foregrounds; ++fg) {
      const short pair = PairOf(fg, bg, foregrounds);
      if (pair == 0) continue;
      const short fore = static_cast<short>(kPcToTerminal[fg & 7] + (fg & 8));
      init_pair(pair, fore, kPcToTerminal[bg]);
    }
}

void TerminalConsole::SetUpKeys() {
  for (const KeyCapability& k : KeyCapabilities()) {
    const char* s = tigetstr(const_cast<char*>(k.name));
    if (s != nullptr && s != reinterpret_cast<char*>(-1)) decoder_.AddSequence(s, k.code);
  }
  const char* mouse = tigetstr(const_cast<char*>("kmous"));
  hasMouse_ = mouse != nullptr && mouse != reinterpret_cast<char*>(-1) && mouse[0] == '\x1b';
}

// Button presses, releases and motion with a button held (1000, 1002),
// reported in the SGR form where the terminal knows it (1006).
void TerminalConsole::MouseReporting(bool on) {
  if (!hasMouse_) return;
  WriteAll(outputFd_, on ? "\x1b[?1000h\x1b[?1002h\x1b[?1006h" : "\x1b[?1006l\x1b[?1002l\x1b[?1000l");
}

void TerminalConsole::DrawCell(int row, int column, Cell cell) {
  const int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 7;
  attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (sixteenColours_) {
    pair = PairOf(fg, bg, 16);
  } else if (colours_) {
    pair = PairOf(fg & 7, bg, 8);
    if (fg & 8) attrs |= A_BOLD;
  } else {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
  }
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvadd_wch(row, column, &cc);
}

void TerminalConsole::Present(const std::vector<Cell>& cells, int rows, int cursorRow,
                              int cursorColumn, CursorStyle cursor) {
  if (!active_) return;
  CheckSize();
  const int width = rows > 0 ? static_cast<int>(cells.size()) / rows : 0;
  if (shown_.size() != cells.size()) {
    shown_.assign(cells.size(), kUnknownCell);
    erase();  // whatever lies outside the grid stays blank
  }
  const int drawRows = std::min(rows, rows_), drawColumns = std::min(width, columns_);
  for (int r = 0; r < drawRows; ++r)
    for (int c = 0; c < drawColumns; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * width + c;
      if (i >= cells.size()) break;
      const std::uint32_t key = cells[i].ch | (cells[i].attr << 8);
      if (shown_[i] == key) continue;
      shown_[i] = key;
      DrawCell(r, c, cells[i]);
    }
  const int visibility = cursor == CursorStyle::kHidden ? 0 : cursor == CursorStyle::kNormal ? 1 : 2;
  if (visibility != shownCursor_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    shownCursor_ = visibility;
  }
  if (cursorRow >= 0 && cursorRow < rows_ && cursorColumn >= 0 && cursorColumn < columns_)
    move(cursorRow, cursorColumn);
  refresh();
}

// Reads what the terminal has sent within timeoutMs; false when nothing came.
bool TerminalConsole::ReadBytes(int timeoutMs) {
  if (inputClosed_) return false;
  pollfd p{inputFd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char bytes[512];
  const ssize_t n = read(inputFd_, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // The terminal is gone: end the program the way a hang-up does.
  inputClosed_ = true;
  std::raise(SIGHUP);
  return false;
}

void TerminalConsole::Pump() {
  auto drain = [this] {
    InputEvent e;
    while (decoder_.Next(e)) {
      if (!e.isMouse) {
        keys_.push_back(e.key);
      } else {
        if (mice_.size() >= kMouseQueue) mice_.pop_front();
        mice_.push_back(e.mouse);
      }
    }
  };
  while (ReadBytes(0)) {
  }
  drain();
  while (decoder_.Pending()) {
    if (!ReadBytes(kEscapeDelayMs)) decoder_.Timeout();
    drain();
  }
}

int TerminalConsole::ReadKey() {
  Pump();
  if (keys_.empty()) return 0;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminalConsole::ReadMouse(MouseSample& sample) {
  Pump();
  if (mice_.empty()) return false;
  sample = mice_.front();
  mice_.pop_front();
  return true;
}

void TerminalConsole::WaitInput(int timeoutMs, bool keys, bool mouse) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    Pump();
    if ((keys && !keys_.empty()) || (mouse && !mice_.empty()) || CheckSize()) return;
    int left = -1;
    if (timeoutMs >= 0) {
      left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0) return;
    }
    if (inputClosed_) {
      // Nothing will come.  The hang-up raised at the end of input is ending
      // the program: return for the caller to see it.  Without that flag,
      // wait a while first, so that a caller looping on input does not spin.
      if (!TerminateFlag)
        std::this_thread::sleep_for(std::chrono::milliseconds(left < 0 ? 1000 : left));
      return;
    }
    // A resize interrupts the wait (the library's SIGWINCH handler).
    pollfd p{inputFd_, POLLIN, 0};
    if (poll(&p, 1, left) < 0 && errno == EINTR) return;  // a signal: callers look at their flags
  }
}

bool TerminalConsole::CheckSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != rows_ || size.ws_col != columns_)) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
    if (active_) resizeterm(rows_, columns_);
    shown_.clear();  // everything is drawn again
    resized_ = true;
  }
  return resized_;
}

bool TerminalConsole::TakeResize() {
  CheckSize();
  const bool was = resized_;
  resized_ = false;
  return was;
}

void TerminalConsole::Bell() {
  if (active_) beep();
}

void TerminalConsole::Suspend() {
  if (!active_) return;
  MouseReporting(false);
  curs_set(1);
  endwin();
  active_ = false;
}

void TerminalConsole::Resume() {
  if (active_) return;
  active_ = true;
  refresh();
  MouseReporting(true);
  shown_.clear();
  shownCursor_ = -1;
  CheckSize();
  clearok(curscr, TRUE);
}

}  // namespace quarx
