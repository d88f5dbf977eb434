/*
 * Brings a debugging session up, runs commands in it and takes it down again. Start sets the
 * working folder, connects to the board, plays the command files, loads the program and sets the
 * PC, and gives up at the first error text. RunLine serves both the command files and the Load
 * command. While the target runs, the link's callbacks send waiting output and call whileRunning_,
 * through which the owner takes requests. End undoes the setup and is also run by the destructor.
 */
#include "dap/target_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "commands/command_files.h"
#include "commands/commands.h"
#include "base/tokens.h"
#include "commands/dispatcher.h"
#include "engine/capture.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/run_control.h"
#include "target/link.h"

namespace quarx::dap {

namespace {

const char* RequestName(const LaunchConfig& config) {
  return config.kind == LaunchConfig::Kind::kLaunch ? "launch" : "attach";
}

// Gives, for example, launch: attribute 'cwd': no such folder: /x.
std::string AttributeError(const LaunchConfig& config, const char* attribute, const std::string& what) {
  return std::string(RequestName(config)) + ": attribute '" + attribute + "': " + what;
}

bool Readable(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (in) return true;
  why = "cannot read " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace

// Only members are set up and the observers registered here; the board and the link wait for
// Start.
TargetSession::TargetSession(OutputFn out, int wakeDescriptor, std::function<void()> whileRunning)
    : session_(front_),
      messages_(out),
      console_(out),
      wake_(wakeDescriptor),
      whileRunning_(std::move(whileRunning)) {
  session_.WriteTo(&messages_);
  session_.Observe(static_cast<EngineObserver*>(this));
  session_.link().Observe(static_cast<LinkObserver*>(this));
}

TargetSession::~TargetSession() { End(); }

// Supplies no key: the call is used to send waiting output and to take requests, and the result is
// 0 each time.
int TargetSession::TypedKey() {
  console_.Flush();
  messages_.Flush();
  if (whileRunning_) whileRunning_();
  return 0;
}

// Sends only the program's output; text waiting in messages_ stays there until a later flush.
void TargetSession::Waiting() {
  console_.Flush();
  if (whileRunning_) whileRunning_();
}

void TargetSession::Note(std::string_view text) {
  messages_.Write("\n");
  messages_.Write(text);
  messages_.Flush();
}

void TargetSession::Flush() {
  console_.Flush();
  messages_.Flush();
}

// The command gets a writable, NUL-terminated copy, so the caller's line stays as it was. LeftOver
// is asked only after success, so a command's own error is not replaced by one about the rest of
// the line.
Status TargetSession::RunLine(const std::string& line) {
  session_.BeginCommand();
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  Status status = ExecuteCommand(session_, text.data());
  if (status == err::kOk) status = session_.LeftOver();
  Flush();
  return status;
}

std::string TargetSession::Start(const LaunchConfig& config, const std::string& programDirectory) {
  if (!config.cwd.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(config.cwd, error))
      return AttributeError(config, "cwd", "no such folder: " + config.cwd);
    // This changes the folder of the whole process. It comes before the other steps because
    // relative names of command files and of the program are opened against it.
    if (::chdir(config.cwd.c_str()) != 0)
      return AttributeError(config, "cwd", config.cwd + ": " + std::strerror(errno));
  }
  folder_ = std::filesystem::current_path().string();
  session_.ProgramDirectory = programDirectory;
  if (std::string why = Connect(config, programDirectory); !why.empty()) return why;
  if (std::string why = PlayCommandFiles(config); !why.empty()) return why;
  if (std::string why = LoadProgram(config); !why.empty()) return why;
  // Done last, so that this address replaces a PC set by the command files or by the load.
  if (!config.startAddress.empty()) {
    const char* cursor = config.startAddress.c_str();
    TargetAddress start;
    Status status = EvalAddress(session_, cursor, start);
    if (status == err::kOk) status = session_.regs().SetPC(start);
    if (status != err::kOk) return AttributeError(config, "startAddress", ErrorMessage(status));
  }
  Flush();
  return {};
}

std::string TargetSession::Connect(const LaunchConfig& config, const std::string& programDirectory) {
  std::string device = config.device;
  unsigned baud = config.baud;
  if (config.kind == LaunchConfig::Kind::kLaunch) {
    // The board must be started before the link is opened, as its link path takes the place of the
    // configured device.
    const std::string why = board_.Start(FindQxemu(programDirectory), config.qxemuArgs, folder_);
    if (!why.empty()) return "launch: " + why;
    device = board_.LinkPath();
  }
  // The link opens its ports by number; the first names the device.
  ::setenv("QUARX_COM1", device.c_str(), 1);
  Link& link = session_.link();
  link.hooks.InstallBreakHooks();
  // Noted before the link is opened, so that End removes the hooks even when opening or connecting
  // fails.
  hooksInstalled_ = true;
  std::string reason;
  const Status opened = link.LinkOpen(1, baud, &reason);
  if (opened < 0) return std::string(RequestName(config)) + ": " + ErrorMessage(opened, reason);
  if (const Status status = ConnectTarget(session_); status != err::kOk)
    return std::string(RequestName(config)) + ": " + ErrorMessage(status) + " on " + device;
  std::uint8_t info[kMaxFrameData] = {};
  int length = 0;
  if (link.GetTargetStatus(info, &length) == err::kOk) {
    // Keeps only printable ASCII, 20 to 7E hex, so that control bytes from the board do not reach
    // the name.
    for (char c : link.TakeTargetInfo(info, length))
      if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) targetName_ += c;
  }
  if (targetName_.empty()) targetName_ = "target";
  return {};
}

std::string TargetSession::PlayCommandFiles(const LaunchConfig& config) {
  CommandFiles& files = session_.files();
  for (const std::string& name : config.commandFiles) {
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (!file) return AttributeError(config, "commandFiles", "cannot read " + name + ": " + std::strerror(errno));
    files.Push(file, name);
    char line[Session::kCommandFileLineLength + 1];
    // Each file is played to its end before the next one is opened. A call that yields no line
    // just goes round again, and Playing ends the loop.
    while (files.Playing()) {
      if (!files.ReadLine(line, sizeof line)) continue;
      std::string problem = files.LongLineProblem(line);
      // A line that is too long is not run; its problem text becomes the status and fails the
      // start like a command's error.
      const Status status = problem.empty() ? RunLine(line) : Status::Text(problem);
      if (status != err::kOk) {
        // The first failing line ends all playing: neither the rest of this file nor the later
        // files are run.
        files.CloseAll();
        return AttributeError(config, "commandFiles",
                              name + ": \"" + line + "\": " + ErrorMessage(status));
      }
    }
  }
  return {};
}

std::string TargetSession::LoadProgram(const LaunchConfig& config) {
  if (config.program.empty()) return {};
  std::string why;
  if (!Readable(config.program, why)) return AttributeError(config, "program", why);
  if (!config.loadAddress) {
    // Load takes its file name as one blank-delimited word: a name with a
    // blank would load a part of it, or take the rest as an offset.
    if (config.program.find_first_of(BlankDelimiters) != std::string::npos)
      return AttributeError(config, "program",
                            "\"" + config.program + "\" has a blank in its name, which Load cannot take");
    // This way leaves the PC alone here, whereas a binary load sets it below.
    const Status status = RunLine("Load " + config.program);
    if (status == err::kUnknownFileFormat)
      return AttributeError(config, "program",
                            config.program + " is neither Intel HEX nor S-records; give "
                            "'loadAddress' to load it as a binary");
    if (status != err::kOk) return AttributeError(config, "program", ErrorMessage(status));
    return {};
  }
  const unsigned at = *config.loadAddress;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(config.program, error);
  if (error) return AttributeError(config, "program", config.program + ": " + error.message());
  // The binary must end within the 64K address space: at FF00, 256 bytes fit and 257 are refused.
  // The check comes before anything is written to the target.
  if (size > 0x10000 - at) {
    char where[8];
    std::snprintf(where, sizeof where, "%04X", at);
    return AttributeError(config, "program", config.program + " (" + std::to_string(size) +
                                                 " bytes) does not fit below FFFF from " + where);
  }
  std::ifstream in(config.program, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TargetAddress address{0, static_cast<std::uint16_t>(at)};
  NormalizeAddress(session_, address);
  if (!bytes.empty()) {
    const Status status = session_.link().WriteTargetMemory(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<unsigned>(bytes.size()), address);
    if (status != err::kOk) return AttributeError(config, "program", ErrorMessage(status));
  }
  // A binary names no entry point, so the PC goes to its first byte, even when the file is empty.
  // With a startAddress given, Start sets the PC instead.
  if (config.startAddress.empty()) {
    if (const Status status = session_.regs().SetPC(address); status != err::kOk)
      return AttributeError(config, "loadAddress", ErrorMessage(status));
  }
  wprintf(messages_, "\nLoaded %zu bytes at %04X", bytes.size(), at);
  Flush();
  return {};
}

void TargetSession::End() {
  if (ended_) return;
  // Set first, so that a second call, such as the destructor's after an explicit End, does
  // nothing.
  ended_ = true;
  // Dropped before the link is used again, so that callbacks during the shutdown do not call back
  // into the owner.
  whileRunning_ = nullptr;
  Link& link = session_.link();
  if (link.IsOpen()) {
    // Restoring needs the link, so it comes before LinkClose. When the link never opened there is
    // nothing to restore, and the block is skipped.
    session_.run().RestoreTarget();
    session_.files().CloseAll();
    session_.files().StopRecording();
    link.LinkClose();
  }
  if (hooksInstalled_) link.hooks.RemoveBreakHooks();
  Flush();
  // Comes last, as a launched board has to be there while the target is restored over the link.
  board_.Stop();
}

}  // namespace quarx::dap
