// The accounts of a soak: what the board counted (its summary), what the
// debugger sent (the observer's attempts), what it showed (retry lines,
// captured noise) and what its commands returned, checked against each
// other and against the board's fault plan.
//
// Every faulted reply fails its attempt.  The link shows "Retry count N:
// message" after each failed attempt, and redraws the command window's bars
// when the exchange ends; so the line of an attempt that is tried again
// stands until the next one is sent, and the line of an exchange's last
// attempt is gone at once.  What shows for those is the command's error
// (a request tried once) or the registers read again (a garbled RUN reply).
// Between a failed attempt and its retry the link sends a GET_STATUS and
// waits for its reply, so that nothing older is taken for the retry's
// (unless the request is itself a GET_STATUS).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "soak/fault_plan.h"
#include "soak/observed_port.h"
#include "soak/soak_session.h"

namespace quarx::testing {

struct SoakTally {
  long exchanges = 0, corrupt = 0, dropped = 0, console = 0;  // the board's counts
  long attempts = 0, runAttempts = 0;                         // requests the debugger sent
  long retryLines = 0;    // retry lines seen, each before the attempt made again
  long lastAttempts = 0;  // faulted attempts that ended their exchange (tried once)
  long runFaults = 0;     // garbled RUN replies, the registers read again
  long resyncs = 0;       // GET_STATUS sent between a failed attempt and its retry
  long resyncFaults = 0;  // faulted replies to those
  long noiseCaptured = 0;
  long commands = 0, failedCommands = 0;
  std::map<std::string, long> failedBy;  // failed commands by keyword
};

// Fills the tally and returns every disagreement found.
std::vector<std::string> SettleAccounts(const FaultPeriods& faults, const ObservedPort& port,
                                        const std::vector<Outcome>& outcomes,
                                        const std::map<std::string, long>& summary,
                                        long noiseCaptured, SoakTally& tally);

// The tally as "name value" lines.
std::vector<std::pair<std::string, long>> TallyFigures(const SoakTally& tally);

}  // namespace quarx::testing
