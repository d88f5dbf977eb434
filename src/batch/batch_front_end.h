// The batch program's half of the commands and its view of the engine and
// the link: no screen, so a dialog or a screen command fails and says so
// (Unasm writes its lines to the output instead);
// stops, the watches, retries, the traffic (Show 1) and the target
// program's console output become lines of the output.
#pragma once

#include <cstdint>
#include <vector>

#include "batch/batch_listing.h"
#include "batch/batch_output.h"
#include "commands/front_end.h"
#include "engine/engine_observer.h"
#include "target/link_observer.h"

namespace quarx {

class Session;

class BatchFrontEnd : public FrontEnd, public EngineObserver, public LinkObserver {
 public:
  explicit BatchFrontEnd(BatchOutput& out) : out_(out) {}
  // Reports and writes of the session come here from now on.
  void Attach(Session& session);
  void Detach();

  // FrontEnd.
  Status OpenDialog(Dialog dialog, const char* keyword) override;
  Status RunScreenCommand(ScreenCommand command, const char* keyword, const char* args) override;
  Status ShowFileLine(unsigned number) override;
  Status AskEditValues(const char* prompt, char* line, int size, EditMove* move) override;
  bool StepsBySourceLine() override { return bySourceLine_; }
  void LinesDefined() override { bySourceLine_ = true; }
  void TargetChanged() override { listing_.AtPC(); }
  Status FollowPC() override {
    listing_.AtPC();
    return err::kOk;
  }

  // EngineObserver.
  void Stopped(const StopEvent& stop) override;
  void WatchesRead(const std::vector<WatchValue>& watches) override;

  // LinkObserver.
  bool TrafficWanted() override;
  void TrafficHeading(Direction direction) override;
  void TrafficByte(std::uint8_t byte) override;
  void Retry(int left, const Status& why) override;
  void ConsoleByte(std::uint8_t byte) override;
  void RunTook(std::uint32_t ticks) override;
  void Note(std::string_view text) override;

 private:
  void WriteWatch(const WatchValue& watch);

  BatchOutput& out_;
  Session* session_ = nullptr;
  BatchListing listing_;
  // Next steps by source line, as the screen's viewer would in its source
  // view: after Mode 2, or once source lines were defined.
  bool bySourceLine_ = false;
  // The writes of the output after the program's last console byte.
  bool wroteConsole_ = false;
  std::uint32_t consoleWrites_ = 0;
  // The watches of the last report, by table index, and whether a stop
  // came since.
  std::vector<int> reported_;
  bool stopped_ = false;
};

}  // namespace quarx
