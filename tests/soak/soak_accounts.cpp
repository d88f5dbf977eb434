/*
 * Checks a finished soak by replaying the fault plan over the recorded attempts and comparing the
 * result with the board's summary, the retry lines and the command outcomes. SettleAccounts first
 * copies the board's counts into the tally; CheckAttempts then walks the attempts and hands on the
 * faults that had no retry left, which CheckLastFaults matches to commands. Both add to the same
 * tally, and the closing balance needs what they add. Disagreements are collected as text, and
 * checking carries on after each.
 */
#include "soak/soak_accounts.h"

#include "commands/dispatcher.h"
#include "target/requests.h"

namespace quarx::testing {
namespace {

const char* const kNoResponse = "No response from target";
const char* const kBadResponse = "Bad response from target";

// A counter the summary lacks reads as 0, so its absence shows only when it is compared with a
// count that is not 0.
long Count(const std::map<std::string, long>& summary, const std::string& name) {
  auto it = summary.find(name);
  return it == summary.end() ? 0 : it->second;
}

void Agree(std::vector<std::string>& problems, const std::string& what, long a, long b) {
  if (a != b) problems.push_back(what + ": " + std::to_string(a) + " against " + std::to_string(b));
}

// An attempt that met a fault, where the exchange had no attempt left.
struct LastFault {
  // Index into port.attempts, from 0; the problem texts number attempts from 1.
  int attempt;
  std::string message;
};

// Every attempt against the plan.  An attempt tried again must have left
// its retry line, with the fault's message and the attempts left counting
// down from three; no other attempt may leave one.
std::vector<LastFault> CheckAttempts(const FaultPeriods& faults, const ObservedPort& port,
                                     SoakTally& tally, std::vector<std::string>& problems) {
  std::map<int, const ObservedPort::Retry*> lines;
  // Keyed by the attempt that failed. The pointers lead into port.retries, which does not change
  // here.
  for (const ObservedPort::Retry& r : port.retries) lines[r.attempt] = &r;
  std::vector<LastFault> last;
  long corrupt = 0, dropped = 0, console = 0;
  int left = 0;  // attempts left to the exchange of the attempt before, once it failed
  bool resync = false;  // the attempt before failed with attempts left
  int failed = -1;      // the attempt that failed last
  for (int i = 0; i < static_cast<int>(port.attempts.size()); ++i) {
    const std::uint8_t code = port.attempts[i];
    const std::string where = "attempt " + std::to_string(i + 1) + " (" + std::to_string(code) + ")";
    // The plan numbers attempts from 1. Fault and noise are counted ahead of the resync branch, so
    // the totals compared with the board's take in the GET_STATUS replies too.
    const ReplyFault fault = FaultAt(faults, i + 1, code == req::kRun);
    console += NoiseAt(faults, i + 1);
    corrupt += fault == ReplyFault::kCorrupt;
    dropped += fault == ReplyFault::kDrop;
    auto line = lines.find(i);
    if (resync) {
      // The GET_STATUS between a failed attempt and its retry: a fault on
      // it only makes the link give up waiting for it, and shows nothing.
      resync = false;
      ++tally.resyncs;
      tally.resyncFaults += fault != ReplyFault::kNone;
      if (code != req::kGetStatus) problems.push_back(where + ": no GET_STATUS before the retry");
      if (line != lines.end()) problems.push_back(where + ": unexpected line " + line->second->message);
      // left and failed stay as they were, so the attempt after this one is still judged as the
      // retry.
      continue;
    }
    // With three attempts allowed, a first fault gives 3 here and sets left to 3; a faulted retry
    // gives 2, and the one after gives 1, where a fault ends the exchange. A left of 0 or 1 means
    // that a new exchange starts.
    const int attemptsLeft = left > 1 ? left - 1 : RequestAttempts(code);
    if (left > 1 && port.attempts[failed] != code) problems.push_back(where + ": not the retry");
    left = fault == ReplyFault::kNone ? 0 : attemptsLeft;
    failed = i;
    // No resync is expected after a GET_STATUS, so the next attempt is then judged as the retry
    // itself.
    resync = left > 1 && code != req::kGetStatus;
    // Success and a last fault alike must leave no line; only the fault is handed on.
    if (fault == ReplyFault::kNone || attemptsLeft <= 1) {
      if (line != lines.end()) problems.push_back(where + ": unexpected line " + line->second->message);
      if (fault != ReplyFault::kNone)
        last.push_back({i, fault == ReplyFault::kDrop ? kNoResponse : kBadResponse});
      continue;
    }
    if (line == lines.end()) {
      problems.push_back(where + ": fault without a retry line");
      continue;
    }
    if (line->second->message != (fault == ReplyFault::kDrop ? kNoResponse : kBadResponse))
      problems.push_back(where + ": retry says " + line->second->message);
    if (line->second->left != attemptsLeft)
      problems.push_back(where + ": retry count " + std::to_string(line->second->left));
  }
  Agree(problems, "board's fault.corrupt against the plan", tally.corrupt, corrupt);
  Agree(problems, "board's fault.drop against the plan", tally.dropped, dropped);
  Agree(problems, "board's fault.console against the plan", tally.console, console);
  return last;
}

// A garbled RUN reply is followed by reading the registers again; a fault
// on a request tried once fails its command with that fault's message, and
// no command fails without one.
void CheckLastFaults(const ObservedPort& port, const std::vector<LastFault>& last,
                     const std::vector<Outcome>& outcomes, SoakTally& tally,
                     std::vector<std::string>& problems) {
  for (const LastFault& f : last) {
    if (port.attempts[f.attempt] != req::kRun) continue;
    ++tally.runFaults;
    if (f.attempt + 1 >= static_cast<int>(port.attempts.size()) ||
        port.attempts[f.attempt + 1] != req::kReadRegs)
      problems.push_back("attempt " + std::to_string(f.attempt + 1) + ": RUN not followed by READ_REGS");
  }
  // last holds the RUN faults as well, so they are taken out here.
  tally.lastAttempts = static_cast<long>(last.size()) - tally.runFaults;
  auto next = last.begin();
  for (const Outcome& o : outcomes) {
    ++tally.commands;
    std::vector<std::string> messages;
    // next is not reset between commands, so outcomes must come in attempt order. For a command
    // with firstAttempt 5 and endAttempt 8, a fault at 4 is passed over, one at 6 is collected,
    // and one at 8 waits for the next command.
    for (; next != last.end() && next->attempt < static_cast<int>(o.endAttempt); ++next)
      if (next->attempt >= static_cast<int>(o.firstAttempt) && port.attempts[next->attempt] != req::kRun)
        messages.push_back(next->message);
    if (o.status == 0) {
      if (!messages.empty()) problems.push_back(o.line + " worked though a request tried once failed");
      continue;
    }
    ++tally.failedCommands;
    // A line without a blank is its own keyword, since substr then takes all of it.
    ++tally.failedBy[o.line.substr(0, o.line.find(' '))];
    const std::string message = ErrorMessage(o.status);
    bool explained = false;
    for (const std::string& m : messages) explained = explained || m == message;
    if (!explained) problems.push_back(o.line + " failed with " + message + " and no single attempt did");
  }
}

}  // namespace

// Several counters are added to and not reset, so the tally should come in fresh.
std::vector<std::string> SettleAccounts(const FaultPeriods& faults, const ObservedPort& port,
                                        const std::vector<Outcome>& outcomes,
                                        const std::map<std::string, long>& summary,
                                        long noiseCaptured, SoakTally& tally) {
  std::vector<std::string> problems;
  tally.exchanges = Count(summary, "exchanges");
  tally.corrupt = Count(summary, "fault.corrupt");
  tally.dropped = Count(summary, "fault.drop");
  tally.console = Count(summary, "fault.console");
  tally.attempts = static_cast<long>(port.attempts.size());
  for (std::uint8_t code : port.attempts) tally.runAttempts += code == req::kRun;
  tally.retryLines = static_cast<long>(port.retries.size());
  tally.noiseCaptured = noiseCaptured;

  Agree(problems, "exchanges against attempts", tally.exchanges, tally.attempts);
  // The debugger itself never sends a frame the board cannot take.
  for (const char* name : {"unanswered", "bad_checksum", "too_long", "resyncs"})
    Agree(problems, std::string("board's ") + name, Count(summary, name), 0);
  Agree(problems, "runs against RUN attempts", Count(summary, "runs"), tally.runAttempts);
  for (const std::string& odd : port.oddLines) problems.push_back("odd retry line: " + odd);
  const std::vector<LastFault> last = CheckAttempts(faults, port, tally, problems);
  CheckLastFaults(port, last, outcomes, tally, problems);
  // Each faulted reply should land in one of four places: 10 of them might be 6 retry lines, 2
  // last attempts, 1 RUN and 1 resync. This has to follow both checks, which fill in the last
  // three figures.
  Agree(problems, "faulted replies against failed attempts", tally.corrupt + tally.dropped,
        tally.retryLines + tally.lastAttempts + tally.runFaults + tally.resyncFaults);
  Agree(problems, "noise captured against noise sent", tally.noiseCaptured, tally.console);
  return problems;
}

std::vector<std::pair<std::string, long>> TallyFigures(const SoakTally& t) {
  std::vector<std::pair<std::string, long>> figures = {
      {"exchanges", t.exchanges},
      {"attempts", t.attempts},
      {"run_attempts", t.runAttempts},
      {"fault_corrupt", t.corrupt},
      {"fault_drop", t.dropped},
      {"fault_console", t.console},
      {"retry_lines", t.retryLines},
      {"last_attempt_faults", t.lastAttempts},
      {"run_faults", t.runFaults},
      {"resyncs", t.resyncs},
      {"resync_faults", t.resyncFaults},
      {"noise_captured", t.noiseCaptured},
      {"commands", t.commands},
      {"failed_commands", t.failedCommands},
  };
  // The map is sorted, so these follow the fixed names in keyword order.
  for (const auto& [keyword, n] : t.failedBy) figures.push_back({"failed_" + keyword, n});
  return figures;
}

}  // namespace quarx::testing
