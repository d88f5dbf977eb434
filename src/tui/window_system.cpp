#include "tui/window_system.h"

#include "base/status.h"
#include "base/cancellation.h"
#include "base/ticks.h"
#include "tui/keys.h"
#include "tui/size_notice.h"

namespace quarx {

namespace {

// Stands in while no terminal is attached (before start-up takes it and
// after it was given back).  There is no input to wait for, so every key
// read gives Esc rather than waiting for ever.
class DetachedConsole : public Console {
 public:
  int Rows() const override { return 0; }
  int Columns() const override { return 0; }
  void Present(const std::vector<Cell>&, int, int, int, CursorStyle) override {}
  int ReadKey() override { return key::kEsc; }
  bool ReadMouse(MouseSample&) override { return false; }
  bool HasMouse() const override { return false; }
  int InputFd() const override { return -1; }
  void WaitInput(int, bool, bool) override {}
  bool TakeResize() override { return false; }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
};

}  // namespace

WindowSystem::WindowSystem(std::unique_ptr<Console> console) : tickSource(Ticks) {
  AttachConsole(std::move(console));
  SetSize(rows_, columns_);
}

void WindowSystem::AttachConsole(std::unique_ptr<Console> console) {
  console_.reset();
  console_ = console ? std::move(console) : std::make_unique<DetachedConsole>();
}

WindowSystem::~WindowSystem() = default;

void WindowSystem::SetSize(int rows, int columns) {
  if (rows == rows_ && columns == columns_ &&
      cells_.size() == static_cast<std::size_t>(rows * columns))
    return;
  rows_ = rows;
  columns_ = columns;
  cells_.assign(static_cast<std::size_t>(rows_) * columns_, Cell{});
  if (cursorRow_ >= rows_) cursorRow_ = rows_ - 1;
  if (cursorColumn_ >= columns_) cursorColumn_ = columns_ - 1;
}

// The heights a PC text screen offers: 25 rows with the 8x14 font, 43 or 50
// with the 8x8 font.  The terminal has to hold the whole grid.
int WindowSystem::ChooseRows(int lines) const {
  const int room = console_->Rows();
  if (lines == 25) return 25;
  if ((lines == 43 || lines == 50) && lines <= room) return lines;
  for (int rows : {50, 43})
    if (rows <= room) return rows;
  return 25;
}

// Every column the terminal has, within what window coordinates can hold.
int WindowSystem::ChooseColumns() const {
  const int room = console_->Columns();
  return room < kMinColumns ? kMinColumns : room > kMaxColumns ? kMaxColumns : room;
}

// A console of no size is no terminal at all (detached): nothing to be
// too small for.
bool WindowSystem::TooSmall() const {
  const int rows = console_->Rows(), columns = console_->Columns();
  if (rows == 0 && columns == 0) return false;
  return rows < kMinRows || columns < kMinColumns;
}

int WindowSystem::WindowSystemInit(int lines) {
  const int rows = console_->Rows(), columns = console_->Columns();
  if (rows == 0 && columns == 0) {
    initError_ = "No terminal to show the screen on";
    return err::kFatalError;
  }
  if (TooSmall()) {
    initError_ = TerminalSizeText(rows, columns);
    return err::kFatalError;
  }
  initError_.clear();
  if (!initialised_) {
    initialised_ = true;
    savedRows_ = rows_;
    savedColumns_ = columns_;
    savedCursor_ = cursor_;
    savedCursorRow_ = cursorRow_;
    savedCursorColumn_ = cursorColumn_;
  }
  SetSize(ChooseRows(lines), ChooseColumns());
  return rows_;
}

void WindowSystem::WindowSystemShutdown() {
  while (stackHead != nullptr) WindowClose(*stackHead);
  SetSize(savedRows_, savedColumns_);
  ScreenSetCursor(savedCursorRow_, savedCursorColumn_);
  CursorShape(savedCursor_);
}

std::string WindowSystem::RowText(int row) const {
  std::string text;
  if (row < 0 || row >= rows_) return text;
  for (int c = 0; c < columns_; ++c) text += static_cast<char>(cells_[row * columns_ + c].ch);
  return text;
}

void WindowSystem::Flush() {
  if (TooSmall()) {
    const int rows = console_->Rows();
    console_->Present(SizeNoticeCells(rows, console_->Columns()), rows, 0, 0, CursorStyle::kHidden);
  } else {
    console_->Present(cells_, rows_, cursorRow_, cursorColumn_, cursor_);
  }
  lastFlush_ = tickSource();
}

// About five times a second.
void WindowSystem::FlushSometimes() {
  if (tickSource() - lastFlush_ >= 4) Flush();
}

void WindowSystem::Beep() { console_->Bell(); }

void WindowSystem::UngetKey(int key) { pushedKey_ = key; }

int WindowSystem::GetKey() {
  if (pushedKey_ != 0) {
    const int key = pushedKey_;
    pushedKey_ = 0;
    return key;
  }
  Flush();
  for (;;) {
    if (TerminateFlag) return key::kEsc;  // unwinds every editor and dialog
    if (int key = KeyboardRead()) return key;
    if (int event = MousePoll()) return event;
    if (console_->TakeResize()) {
      if (onResize) onResize();
      Flush();
      continue;
    }
    if (TooSmall())
      console_->WaitInput(-1, false, false);  // for the next resize only
    else
      console_->WaitInput(RepeatWaitMs(), !buttonDown_, hideCount_ == 0);
  }
}

}  // namespace quarx
