// The full-screen program: a session of the command language with the
// screen on top.  It owns the windows, the menus and the viewer, and it is
// the one writer of each window: the engine and the link report to it
// (EngineObserver, LinkObserver), the commands ask it (FrontEnd), and it
// draws.  Tests build a fresh Debugger on a memory console and the
// simulation target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commands/session.h"
#include "target/link_observer.h"
#include "tui/textwind.h"
#include "tui/window_sink.h"

namespace quarx {

class Console;
class Menus;
class Viewer;
class WatchPane;
class WindowSystem;
struct ViewerRows;

class Debugger : public Session,
                 public FrontEnd,
                 public EngineObserver,
                 public LinkObserver,
                 public Cancellation {
 public:
  explicit Debugger(std::unique_ptr<Console> console);
  ~Debugger() override;

  // The prompt's history ring.
  static constexpr int kPromptHistory = 20;
  char PromptHistory[kPromptHistory][kCommandLength + 1] = {};
  int PromptHistoryIndex = 0;

  // The eight main-screen windows.
  TextWindow MenuBarWindow, RegisterWindow, StatusWindow, ViewerWindow, ViewerStatusWindow,
      DataWindow, CommandWindow, ScrollBarWindow;

  // The message of the last error box shown (what the user last read).
  std::string LastErrorShown;

  // The column of RegisterWindow after the register values, where the
  // watches shown beside the registers start.
  int RegisterTextEnd = 0;

  WindowSystem& ui() { return *ui_; }
  Menus& menus() { return *menus_; }
  ViewerRows& rows() { return *rows_; }
  Viewer& viewer() { return *viewer_; }
  // The rows the data-window watches take above the data window.
  WatchPane& watchPane() { return *watchPane_; }

  // FrontEnd (front_end.cpp).
  Status OpenDialog(Dialog dialog, const char* keyword) override;
  Status RunScreenCommand(ScreenCommand command, const char* keyword, const char* args) override;
  Status ShowFileLine(unsigned number) override;
  Status AskEditValues(const char* prompt, char* line, int size, EditMove* move) override;
  bool StepsBySourceLine() override;
  void TargetChanged() override;
  Status FollowPC() override;
  void LinesDefined() override;
  void CpuChanged() override;
  void Alert() override;

  // EngineObserver (engine_view.cpp).
  void RegistersChanged() override;
  void Stopped(const StopEvent& stop) override;
  void BreakpointChanged(TargetAddress address) override;
  void WatchesRead(const std::vector<WatchValue>& watches) override;
  void TraceChanged(bool active, long count) override;

  // LinkObserver (link_view.cpp).
  void ExchangeBegins() override;
  void ExchangeEnds() override;
  bool TrafficWanted() override;
  Status TrafficBegins() override;
  void TrafficHeading(Direction direction) override;
  void TrafficByte(std::uint8_t byte) override;
  void TrafficEnds() override;
  void Retry(int left, const Status& why) override;
  void ConsoleByte(std::uint8_t byte) override;
  void RunGoesOn(std::uint32_t ticks) override;
  void RunTook(std::uint32_t ticks) override;
  void RunStateChanged(RunState state) override;
  void Note(std::string_view text) override;
  int TypedKey() override;
  int WakeDescriptor() override;
  void Waiting() override;
  bool ConfirmStopped() override;

  // Cancellation: Ctrl-C, a termination signal, or a terminal that hung up.
  bool StopRequested() override;

 private:
  std::unique_ptr<WindowSystem> ui_;
  std::unique_ptr<Menus> menus_;
  std::unique_ptr<ViewerRows> rows_;
  std::unique_ptr<Viewer> viewer_;
  std::unique_ptr<WatchPane> watchPane_;
  WindowSink dataOut_;  // the engine's text goes to the data window

  // The link's view of one exchange.
  TextWindow comm_;                 // "Communications", while Show 1 shows one
  bool wroteCommandWindow_ = false;  // retries or the run time: the bars come back after
  bool wroteConsole_ = false;        // the program wrote to the data window...
  std::uint32_t consoleWrites_ = 0;  // ...and the window's write count after its last byte
};

}  // namespace quarx
