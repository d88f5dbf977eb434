// Commands that concern the debugger itself rather than the target: the
// version and target identification, the communications display, the port
// and baud rate, and Quit.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/arguments.h"
#include "commands/commands.h"
#include "commands/session.h"
#include "commands/dispatcher.h"
#include "engine/nexpr.h"
#include "target/link.h"
#include "engine/disassembler.h"
#include "target/register_table.h"

namespace quarx {
namespace {

// The argument without the blanks and line end that follow it.
std::string TrimmedArgument(const char* args) {
  std::string text(args);
  while (!text.empty() && std::strchr(BlankDelimiters, text.back()) != nullptr) text.pop_back();
  std::size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// A target's name is shown as text: control characters and the bytes the
// window output takes as colour switches are shown as dots.
std::string PrintableName(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0xFD) c = '.';
  }
  return shown;
}

Status SelectPort(Session& d, const char* args, int port) {
  // 32 bits: 115200 kept to 16 bits would open the line at 57600.
  std::uint32_t baud = 0;
  if (ReadDecimal(args, baud) <= 0) return err::kIllegalDigit;
  d.settings.CommPort = port;
  d.settings.BaudRate = baud;
  if (!d.settings.ScreenReady) return err::kOk;
  d.link().LinkClose();
  std::string reason;
  Status opened = d.link().LinkOpen(port, baud, &reason);
  if (opened < 0 && !reason.empty()) {
    return Status::Text(ErrorMessage(opened, reason));
  }
  if (opened < 0) return opened;
  return ConnectTarget(d);
}

}  // namespace


Status CmdVersion(Session& d, const char*) {
  wprintf(d.out(), "\nQuarx: remote debugger version 2.5.  %s", ProcessorVersionText);
  Link& link = d.link();
  std::uint8_t info[kMaxFrameData] = {};
  int length = 0;
  Status status = link.GetTargetStatus(info, &length);
  if (status != err::kOk) {
    wprintf(d.out(), "\n\nNo response from target");
    return status;
  }
  const std::string name = PrintableName(link.TakeTargetInfo(info, length));
  const auto& b = link.BreakpointBytes;
  wprintf(d.out(), "\n\nTarget is %s", name.c_str());
  wprintf(d.out(), "\n  Processor type %i, buffer size %i. bytes", link.ProcessorType,
          link.BufferSize);
  wprintf(d.out(), "\n  Breakpoint length %i, value %02X (%02X %02X %02X)",
          link.BreakpointLength, b[0], b[1], b[2], b[3]);
  wprintf(d.out(), "\n  Memory Mapped from %04X to %04X", link.MappedLow, link.MappedHigh);
  wprintf(d.out(), "\n  %s", d.dis().ReadsForText().c_str());
  if (link.ProcessorType != ModuleProcessorType) {
    wprintf(d.out(), "\nTarget type does not match Quarx type");
    d.front().Alert();
  }
  return err::kOk;
}

Status CmdShow(Session& d, const char* args) {
  const std::string text = TrimmedArgument(args);
  if (text.empty())
    d.settings.ShowComm = 1 - d.settings.ShowComm;
  else if (text == "0" || text == "1")
    d.settings.ShowComm = text[0] - '0';
  else
    return err::kIllegalDigit;
  return err::kOk;
}



Status CmdCom0(Session& d, const char* args) { return SelectPort(d, args, 0); }
Status CmdCom1(Session& d, const char* args) { return SelectPort(d, args, 1); }
Status CmdCom2(Session& d, const char* args) { return SelectPort(d, args, 2); }
Status CmdCom3(Session& d, const char* args) { return SelectPort(d, args, 3); }
Status CmdCom4(Session& d, const char* args) { return SelectPort(d, args, 4); }


Status CmdQuit(Session&, const char*) { return err::kQuit; }

}  // namespace quarx
