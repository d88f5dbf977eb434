#include "batch/batch_front_end.h"

#include <algorithm>
#include <string>

#include "base/tokens.h"
#include "commands/session.h"
#include "engine/console_capture.h"
#include "engine/nexpr.h"
#include "engine/source_files.h"
#include "engine/stop_reason.h"
#include "target/link.h"

namespace quarx {
namespace {

Status NoScreen(const char* keyword) {
  return Status::Text(std::string(keyword) + " needs the screen: there is none in batch mode");
}

}  // namespace

void BatchFrontEnd::Attach(Session& session) {
  session_ = &session;
  session.Observe(this);
  session.WriteTo(&out_);
  session.link().Observe(this);
}

void BatchFrontEnd::Detach() {
  if (session_ == nullptr) return;
  session_->link().Observe(nullptr);
  session_->WriteTo(nullptr);
  session_->Observe(nullptr);
  session_ = nullptr;
}

Status BatchFrontEnd::OpenDialog(Dialog, const char* keyword) {
  return Status::Text(std::string(keyword) +
                      " has no dialog in batch mode: give the command its arguments");
}

// What only changes how the screen looks has nothing to change here, so a
// command file or QUARX.CFG made for the screen plays on; what shows
// something on the screen fails.
Status BatchFrontEnd::RunScreenCommand(ScreenCommand command, const char* keyword,
                                       const char* args) {
  switch (command) {
    case ScreenCommand::kLines:
    case ScreenCommand::kMainColor:
    case ScreenCommand::kMainHighlight:
    case ScreenCommand::kMainSelect:
    case ScreenCommand::kMenuColor:
    case ScreenCommand::kMenuHighlight:
    case ScreenCommand::kMenuSelect:
    case ScreenCommand::kNoView:
      return err::kOk;
    case ScreenCommand::kMode: {
      if (OnlyBlanks(args)) return err::kOk;
      std::uint16_t mode = 0;
      const char* cursor = args;
      if (Status status = EvalNumber(*session_, cursor, mode); status != err::kOk) return status;
      if (mode > 2) return err::kIllegalValue;
      bySourceLine_ = mode == 2;
      return err::kOk;
    }
    case ScreenCommand::kDisassemble:
      return listing_.Disassemble(*session_, out_, args);
    default:
      return NoScreen(keyword);
  }
}

Status BatchFrontEnd::ShowFileLine(unsigned) { return NoScreen("LINE without an address"); }

Status BatchFrontEnd::AskEditValues(const char*, char*, int, EditMove*) {
  return Status::Text("Edit has no dialog in batch mode: give the command its values");
}

// On a line of its own, after whatever the program wrote; with the source
// line the PC starts, when the line table has one there.
void BatchFrontEnd::Stopped(const StopEvent& stop) {
  stopped_ = true;  // the watches follow
  listing_.AtPC();
  out_.EndOfCommand();
  wprintf(out_, "\nStopped at %s (%s)", FormatAddress(*session_, stop.pc),
          StopReason(stop.state, stop.breakpoint).c_str());
  const SourceFiles& sources = session_->sources();
  int index = 0;
  if (sources.FindLineByAddress(stop.pc, &index) != 0) return;
  const LineRecord& line = sources.Line(index);
  const char* file = sources.ValidFile(line.file) ? sources.FileName(line.file) : nullptr;
  if (file == nullptr) return;
  out_.Write(" in ");
  out_.WritePlain(file);
  wprintf(out_, " line %u", static_cast<unsigned>(line.line));
}

// The watches as a line each, in table order: "Watch #1 count: 03 00".  A
// character watch reads as one string, where a control byte shows as ".";
// the elements of other formats are separated by a blank.
void BatchFrontEnd::WriteWatch(const WatchValue& watch) {
  std::string line = watch.name + ":";
  bool text = false;  // within a character watch's string
  for (const std::string& element : watch.elements) {
    if (element.size() == 1) {  // a character element is the byte itself
      const auto c = static_cast<unsigned char>(element[0]);
      if (!text) line += ' ';
      line += c < 0x20 || c == 0x7F ? '.' : element[0];
      text = true;
      continue;
    }
    line += ' ';
    line.append(element, 0, element.find_last_not_of(' ') + 1);
  }
  out_.EndOfCommand();
  wprintf(out_, "\nWatch #%i ", watch.index + 1);
  out_.WritePlain(line);
}

// After a stop, and on a bare Watch (the table as last reported), every
// watch; after a change of the table only those it gained, so that a
// script setting watches one by one sees each value once.
void BatchFrontEnd::WatchesRead(const std::vector<WatchValue>& watches) {
  std::vector<int> indices;
  for (const WatchValue& watch : watches) indices.push_back(watch.index);
  const bool all = stopped_ || indices == reported_;
  for (const WatchValue& watch : watches)
    if (all || std::find(reported_.begin(), reported_.end(), watch.index) == reported_.end())
      WriteWatch(watch);
  reported_ = std::move(indices);
  stopped_ = false;
}

// The traffic of each exchange, a line for the request and one for the
// reply, with nothing to wait for in between.
bool BatchFrontEnd::TrafficWanted() { return session_->settings.ShowComm != 0; }

void BatchFrontEnd::TrafficHeading(Direction direction) {
  const char* heading = direction == Direction::kSend      ? "Send"
                        : direction == Direction::kReceive ? "Receive"
                                                           : "Stop";
  wprintf(out_, "\n%s", heading);
}

void BatchFrontEnd::TrafficByte(std::uint8_t byte) { wprintf(out_, " %02X", byte); }

void BatchFrontEnd::Retry(int left, const Status& why) {
  wprintf(out_, "\nRetry count %i:  %s", left, ErrorMessage(why).c_str());
}

// As the data window shows it: a line of its own when something else was
// written since the program's last byte, and a new line at the width.
void BatchFrontEnd::ConsoleByte(std::uint8_t byte) {
  CaptureConsoleByte(*session_, byte);
  if ((!wroteConsole_ || out_.Writes() != consoleWrites_) && out_.Column() != 0)
    wprintf(out_, "\n");
  if (byte == '\r') {
    out_.GotoColumn(0);
  } else if (byte != 0 && byte != 7) {
    const char c = static_cast<char>(byte);
    out_.Write(std::string_view(&c, 1));
    if (out_.Column() >= out_.Width()) wprintf(out_, "\n");
  }
  wroteConsole_ = true;
  consoleWrites_ = out_.Writes();
}

void BatchFrontEnd::RunTook(std::uint32_t ticks) {
  wprintf(out_, "%cElapsed run time: %5lu seconds", out_.Column() != 0 ? '\n' : '\r',
          static_cast<unsigned long>(ticks) * 10 / 182);
}

void BatchFrontEnd::Note(std::string_view text) {
  wprintf(out_, "\n%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace quarx
