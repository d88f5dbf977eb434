// stackTrace, scopes, variables, setVariable, evaluate, readMemory,
// writeMemory, disassemble and loadedSources: the stopped target as the
// client shows it.
#include <cstdio>
#include <string>
#include <vector>

#include "base/cancellation.h"
#include "dap/base64.h"
#include "dap/register_variables.h"
#include "dap/server.h"
#include "dap/source_lines.h"
#include "dap/source_paths.h"
#include "dap/target_session.h"
#include "engine/disassembler.h"
#include "engine/line_table.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/source_files.h"
#include "engine/symbol_table.h"
#include "engine/target_values.h"
#include "target/link.h"

namespace quarx::dap {

namespace {

// The references that Scopes hands out and Variables takes back. Neither may be 0, which the
// protocol reads as "nothing to expand".
constexpr int kRegistersScope = 1;
constexpr int kWatchesScope = 2;
// One past the highest 16-bit offset, FFFF: subtracting an address's offset gives the bytes left
// up to the end of its page's address range.
constexpr unsigned kMostMemory = 0x10000;
// Bounds the work one disassemble request can ask for, both in the instructions listed and in the
// distance from the reference.
constexpr int kMostInstructions = 1000;

// "puts", "puts+0003", or the address when no symbol lies at or below it.
std::string SymbolicName(Session& s, TargetAddress address) {
  Symbols& symbols = s.symbols();
  const SymbolLookup found = symbols.FindSymbolByValue(address, LookupExact);
  // Without an exact match the index is taken as the place where the address would be inserted, so
  // the entry before it is the nearest symbol below. An index of 0 becomes -1 and falls through to
  // the plain address.
  int index = found.found ? found.index : found.index - 1;
  // A symbol on another page is no base for this address, however close its offset.
  if (index >= 0 && index < symbols.Count() && symbols.Record(index).address.page == address.page) {
    const SymbolRecord& r = symbols.Record(index);
    // With puts at 4000 and the address 4003, the distance is 3 and the name "puts+0003".
    const auto distance = static_cast<std::uint16_t>(address.offset - r.address.offset);
    if (distance == 0) return r.name;
    char text[16];
    std::snprintf(text, sizeof text, "+%04X", distance);
    return r.name + std::string(text);
  }
  return FormatAddress(s, address);
}

}  // namespace

// Builds the complete list of frames first and cuts the requested page from it at the end, so that
// the ids and the total do not depend on which page is asked for.
void Server::StackTrace(const Request& request) {
  Session& s = target_->session();
  const TargetAddress pc = s.regs().CurrentPC;
  Json frame = {{"id", 1},
                {"name", SymbolicName(s, pc)},
                {"line", 0},
                {"column", 0},
                {"instructionPointerReference", MemoryReference(pc)}};
  if (const auto line = LineOf(s, target_->Folder(), pc)) {
    frame["source"] = SourceOf(*line);
    frame["line"] = line->line;
    frame["column"] = 1;
  }
  Json frames = Json::array({frame});
  // The callers, as far as the walk up the stack finds them: each at the
  // line of its call.  The walk is a guess; one that fails shows frame 0.
  if (const auto callers = TargetStack(s)) {
    for (const StackFrame& caller : *callers) {
      // The id is taken before the frame is added: one frame is present for the first caller,
      // which gets id 2.
      Json f = {{"id", frames.size() + 1},
                {"name", SymbolicName(s, caller.returnAddress)},
                {"line", 0},
                {"column", 0},
                {"instructionPointerReference", MemoryReference(caller.callSite)}};
      if (const auto line = LineOf(s, target_->Folder(), caller.callSite)) {
        f["source"] = SourceOf(*line);
        f["line"] = line->line;
        f["column"] = 1;
      }
      frames.push_back(f);
    }
  }
  // A start beyond the last frame is cut to the size of the list, which gives an empty page and
  // not an error.
  const std::size_t start = std::min<std::size_t>(request.arguments.value("startFrame", 0), frames.size());
  // Zero or absent means all the frames that remain. With five frames, startFrame 1 and levels 2,
  // the loop takes indexes 1 and 2, and totalFrames still says 5, so the client knows there is
  // more to fetch.
  const std::size_t levels = request.arguments.value("levels", 0);
  Json page = Json::array();
  for (std::size_t i = start; i < frames.size() && (levels == 0 || i < start + levels); ++i)
    page.push_back(frames[i]);
  out_.Respond(request, {{"stackFrames", page}, {"totalFrames", frames.size()}});
}

// The frame named in the request is not looked at: both scopes show the target's present state,
// whichever frame the client has selected.
void Server::Scopes(const Request& request) {
  out_.Respond(request, {{"scopes", Json::array({
                                        {{"name", "Registers"},
                                         {"presentationHint", "registers"},
                                         {"variablesReference", kRegistersScope},
                                         {"expensive", false}},
                                        {{"name", "Watches"},
                                         {"variablesReference", kWatchesScope},
                                         {"expensive", false}},
                                    })}});
}

void Server::Variables(const Request& request) {
  const int scope = request.arguments.value("variablesReference", 0);
  if (scope == kRegistersScope)
    return out_.Respond(request, {{"variables", RegisterVariables(target_->session().regs().block)}});
  if (scope != kWatchesScope) return out_.Fail(request, "variables: no such variables reference");
  Json list = Json::array();
  for (const WatchValue& w : target_->Watches()) {
    std::string value;
    // Each element is a copy, so trimming leaves the watch itself alone. The trimmed parts are
    // joined by one space: " 41" and "42 " become "41 42".
    for (std::string element : w.elements) {
      while (!element.empty() && element.back() == ' ') element.pop_back();
      while (!element.empty() && element.front() == ' ') element.erase(0, 1);
      value += (value.empty() ? "" : " ") + element;
    }
    list.push_back({{"name", w.name}, {"value", value}, {"variablesReference", 0}});
  }
  out_.Respond(request, {{"variables", list}});
}

void Server::SetVariable(const Request& request) {
  if (request.arguments.value("variablesReference", 0) != kRegistersScope)
    return out_.Fail(request, "setVariable: only registers can be set; change a watch's memory instead");
  Session& s = target_->session();
  const std::string name = request.arguments.value("name", "");
  const std::string text = request.arguments.value("value", "");
  const int index = LookupRegisterName(name.c_str(), static_cast<int>(name.size()));
  if (index < 0) return out_.Fail(request, "setVariable: no register " + name);
  std::uint16_t value = 0;
  // On a flags register letters are tried before an expression, so "C" sets the carry flag and is
  // not read as a number. A text that is not flag letters, such as "41", gives nothing here and
  // goes to the evaluator, as does the text for other registers. The present value is passed in so
  // that its undocumented bits survive.
  if (const auto flags = IsFlagsRegister(index) ? FlagsFromLetters(text, static_cast<std::uint8_t>(
                                                                           s.regs().RegisterValue(index)))
                                                : std::nullopt) {
    value = *flags;
  } else {
    const char* cursor = text.c_str();
    TargetAddress result;
    const Status status = EvalAddress(s, cursor, result);
    // An empty text is refused whatever the evaluator says of it.
    if (status != err::kOk || text.empty())
      return out_.Fail(request, "setVariable: " + name + " = " + text + ": " + ErrorMessage(status));
    // Registers take 16 bits at most, so the page of the result is dropped.
    value = result.offset;
  }
  if (const Status status = s.regs().SetRegisterValue(index, value); status != err::kOk)
    return out_.Fail(request, "setVariable: " + ErrorMessage(status));
  // The text is made from the register block after the change, not from what the client typed, so
  // an expression comes back in the register's own format.
  out_.Respond(request, {{"value", RegisterText(s.regs().block, index)}});
}

void Server::Evaluate(const Request& request) {
  Session& s = target_->session();
  const std::string expression = request.arguments.value("expression", "");
  const std::string context = request.arguments.value("context", "");
  // The Debug Console's input is a command line, not an expression; the other contexts go through
  // the address evaluator below.
  if (context == "repl") return RunCommandLine(request, expression);
  const char* cursor = expression.c_str();
  TargetAddress value;
  const Status status = EvalAddress(s, cursor, value);
  if (status != err::kOk || expression.empty())
    return out_.Fail(request, expression + ": " + ErrorMessage(status));
  std::string result = FormatAddress(s, value);
  if (context == "hover") {
    // A symbol's value and the bytes it names.
    std::uint8_t bytes[8];
    // A failed read is no error for a hover: the result is then the address alone.
    if (s.link().ReadTargetMemory(bytes, sizeof bytes, value) == err::kOk) {
      result += ":";
      for (std::uint8_t b : bytes) {
        // A space, two digits and the terminating zero fill the four characters exactly.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        result += hex;
      }
    }
  }
  out_.Respond(request, {{"result", result}, {"variablesReference", 0},
                         {"memoryReference", MemoryReference(value)}});
}

// A whole command line, with its messages as console output.  A command
// that runs the target (Go, Step) is a run like continue: requests wait for
// its end, and its stop is reported.
void Server::RunCommandLine(const Request& request, const std::string& line) {
  Session& s = target_->session();
  // The count of stops before and after the line tells whether the command ran the target; the
  // text of the line is not examined for that.
  const int stops = target_->Stops();
  const TargetAddress pc = s.regs().CurrentPC;
  // A break raised earlier must not cut this command short.
  BreakFlag = 0;
  // While this is set, Take refuses requests that need a stopped target, and ApplyBreakpoints only
  // notes that there is something to apply.
  running_ = true;
  const Status status = target_->RunLine(line);
  running_ = false;
  // The client gets its answer before the session ends. The return is needed because target_ is
  // empty from here on, and the code below uses it.
  if (status == err::kQuit) {
    out_.Respond(request, {{"result", ""}, {"variablesReference", 0}});
    EndSession();
    out_.Event("terminated");
    phase_ = Phase::kEnded;
    return;
  }
  // An aborted command counts as answered, not failed: the user broke it off.
  if (status != err::kOk && status != err::kAborted) out_.Fail(request, ErrorMessage(status));
  else out_.Respond(request, {{"result", ""}, {"variablesReference", 0}});
  if (target_->Stops() != stops) {
    AfterRun(Motion::kCommand, status);
  } else {
    // No stop was reported, so what AfterRun would have followed up is done here: the break flag
    // is cleared and breakpoint changes put off during the command are applied.
    BreakFlag = 0;
    if (breakpointsChanged_) ApplyBreakpoints();
    // A command can move the program counter without running the target. No stopped event follows
    // then, so a client that understands "invalidated" is told to fetch the stack and variables
    // again.
    if (clientTakesInvalidated_ && !(s.regs().CurrentPC == pc))
      out_.Event("invalidated", {{"areas", Json::array({"stacks", "variables"})}});
  }
}

void Server::ReadMemory(const Request& request) {
  Session& s = target_->session();
  const AddressResult at = ParseMemoryReference(s, request.arguments.value("memoryReference", ""),
                                                request.arguments.value("offset", 0LL));
  if (!at.error.empty()) return out_.Fail(request, "readMemory: " + at.error);
  const long long wanted = request.arguments.value("count", 0LL);
  if (wanted < 0) return out_.Fail(request, "readMemory: a negative count");
  // A read is cut at the end of the address range: from FFF0 with a count of 32, 10000 - FFF0
  // leaves 16 bytes, and the other 16 are reported as unreadable.
  const unsigned count = static_cast<unsigned>(std::min<long long>(wanted, kMostMemory - at.address.offset));
  std::vector<std::uint8_t> bytes(count);
  // A count of 0 succeeds with empty data and does not touch the target.
  if (count > 0) {
    if (const Status status = s.link().ReadTargetMemory(bytes.data(), count, at.address); status != err::kOk)
      return out_.Fail(request, "readMemory: " + ErrorMessage(status));
  }
  Json body = {{"address", MemoryReference(at.address)}, {"data", EncodeBase64(bytes.data(), bytes.size())}};
  if (wanted > count) body["unreadableBytes"] = wanted - count;
  out_.Respond(request, body);
}

void Server::WriteMemory(const Request& request) {
  Session& s = target_->session();
  const AddressResult at = ParseMemoryReference(s, request.arguments.value("memoryReference", ""),
                                                request.arguments.value("offset", 0LL));
  if (!at.error.empty()) return out_.Fail(request, "writeMemory: " + at.error);
  const auto bytes = DecodeBase64(request.arguments.value("data", ""));
  if (!bytes) return out_.Fail(request, "writeMemory: the data is not base64");
  // Unlike a read, a write that does not fit is refused whole, before a byte is sent: at FFF0, 16
  // bytes pass and 17 do not.
  if (bytes->size() > kMostMemory - at.address.offset)
    return out_.Fail(request, "writeMemory: the data runs past FFFF");
  if (!bytes->empty()) {
    if (const Status status = s.link().WriteTargetMemory(bytes->data(), static_cast<unsigned>(bytes->size()), at.address);
        status != err::kOk)
      return out_.Fail(request, "writeMemory: " + ErrorMessage(status));
  }
  out_.Respond(request, {{"bytesWritten", bytes->size()}});
  // Tells the client's memory views to refresh. The reference is made from the address already
  // resolved, so the offset here is 0.
  out_.Event("memory", {{"memoryReference", MemoryReference(at.address)}, {"offset", 0},
                        {"count", bytes->size()}});
}

// A negative instructionOffset is turned into an earlier start address; a positive one is handled
// by decoding that many instructions without listing them. One loop then serves both cases.
void Server::Disassemble(const Request& request) {
  Session& s = target_->session();
  AddressResult at = ParseMemoryReference(s, request.arguments.value("memoryReference", ""),
                                          request.arguments.value("offset", 0LL));
  if (!at.error.empty()) return out_.Fail(request, "disassemble: " + at.error);
  const long long count = request.arguments.value("instructionCount", 0LL);
  long long skip = request.arguments.value("instructionOffset", 0LL);
  if (count < 0 || count > kMostInstructions || skip < -kMostInstructions || skip > kMostInstructions)
    return out_.Fail(request, "disassemble: at most 1000 instructions, from at most 1000 away");
  Disassembler& dis = s.dis();
  TargetAddress address = at.address;
  // Before the reference: instructions from a start that decodes into it
  // (Z80 code has no marks between instructions; a start 4 bytes an
  // instruction back almost always falls into step).
  std::vector<TargetAddress> before;
  if (skip < 0) {
    // Tries the farthest start first and moves one byte closer each time until a run of
    // instructions fits. For an offset of -2 the first try is 8 bytes back.
    for (int back = static_cast<int>(-skip) * 4; back > 0 && before.empty(); --back) {
      // A start below offset 0 would wrap round to the top of memory.
      if (back > address.offset) continue;
      TargetAddress probe{address.page, static_cast<std::uint16_t>(address.offset - back)};
      std::vector<TargetAddress> starts;
      while (probe.offset < address.offset && dis.DisassembleInstruction(probe, FollowOver) == err::kOk) {
        starts.push_back(probe);
        probe = dis.NextAddress();
      }
      // The run must land exactly on the reference; one that steps past it was out of phase. It
      // may hold more instructions than needed, so the last ones are kept: with five starts and an
      // offset of -2, the fourth and fifth.
      if (probe.offset == address.offset && starts.size() >= static_cast<std::size_t>(-skip))
        before.assign(starts.end() + skip, starts.end());
    }
    address = before.empty() ? address : before.front();
    // With no fitting run, each instruction is counted as one byte and the start is held at 0:
    // offset 0002 with -5 begins at 0000.
    if (before.empty()) address.offset = static_cast<std::uint16_t>(std::max<long long>(0, address.offset + skip));
    // The start address now accounts for the offset, so the loop must neither skip nor shorten the
    // list because of it.
    skip = 0;
  }
  Json list = Json::array();
  // With an offset of 3 and a count of 2, five instructions are decoded and those at indexes 3 and
  // 4 are listed.
  for (long long i = 0; i < skip + count; ++i) {
    const Status status = dis.DisassembleInstruction(address, FollowOver);
    Json one = {{"address", MemoryReference(address)}};
    if (status != err::kOk) {
      one["instruction"] = "?? (" + ErrorMessage(status) + ")";
      one["presentationHint"] = "invalid";
      // An undecodable place gets a row of its own and a step of one byte, so the listing can go
      // on behind it.
      address.offset = static_cast<std::uint16_t>(address.offset + 1);
    } else {
      std::string bytes;
      for (int b = 0; b < dis.Length(); ++b) {
        char hex[4];
        std::snprintf(hex, sizeof hex, b == 0 ? "%02X" : " %02X", dis.InstructionBytes()[b]);
        bytes += hex;
      }
      std::string text = dis.Mnemonic();
      if (*dis.OperandText() != '\0') text += std::string(" ") + dis.OperandText();
      one["instruction"] = text;
      one["instructionBytes"] = bytes;
      // Only a symbol exactly at this address is shown, as a label; SymbolicName's "+distance"
      // form is not used here.
      const SymbolLookup found = s.symbols().FindSymbolByValue(address, LookupExact);
      if (found.found) one["symbol"] = s.symbols().Record(found.index).name;
      if (const auto line = LineOf(s, target_->Folder(), address)) {
        one["location"] = SourceOf(*line);
        one["line"] = line->line;
      }
      const TargetAddress next = dis.NextAddress();
      // An address that does not rise has wrapped past FFFF: two bytes at FFFE give 0000 as the
      // next. The present instruction is still listed, but decoding does not go on from the bottom
      // of memory.
      if (next.offset <= address.offset && i + 1 < skip + count) {
        if (i >= skip) list.push_back(one);
        break;  // the end of memory
      }
      address = next;
    }
    if (i >= skip) list.push_back(one);
  }
  out_.Respond(request, {{"instructions", list}});
}

// Lists the files the session's source table knows, each with its name from the table and the path
// ClientPath makes of it with the target's folder.
void Server::LoadedSources(const Request& request) {
  SourceFiles& sources = target_->session().sources();
  Json list = Json::array();
  for (int i = 0; i < sources.FileCount(); ++i)
    list.push_back({{"name", sources.FileName(i)}, {"path", ClientPath(target_->Folder(), sources.FileName(i))}});
  out_.Respond(request, {{"sources", list}});
}

}  // namespace quarx::dap
