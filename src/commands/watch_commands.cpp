// Watch: add a watch, take one or all out, or (bare) read and show them.
#include "commands/arguments.h"
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/nexpr.h"
#include "engine/watches.h"

namespace quarx {

namespace {

// Takes the text after the minus and lets ParseRemoval decide between all, a number and an
// address. The address case leaves the switch for the final return, so every path ends in a
// return.
Status DeleteWatch(Session& d, const char* cursor) {
  Watches& w = d.watches();
  Removal removal;
  if (Status status = ParseRemoval(d, cursor, removal); status != err::kOk) return status;
  switch (removal.kind) {
    case Removal::kAll: return w.DeleteAll();
    case Removal::kNumber: return w.DeleteNumber(removal.number);
    case Removal::kAddress: break;
  }
  return w.DeleteAddress(removal.address);
}

Status AddWatch(Session& d, const char* cursor) {
  TargetAddress address;
  if (Status status = EvalAddress(d, cursor, address); status != err::kOk) return status;
  // The count is optional: options may follow the address directly.
  std::uint16_t count = 1;
  // The count is read through a copy of the cursor. When that fails, scanning restarts right after
  // the address and the count goes back to 1, whatever the failed evaluation left in it.
  const char* options = cursor;
  if (EvalNumber(d, options, count) != err::kOk) {
    options = cursor;
    count = 1;
  }
  // These defaults stand when no option is given; of several options of one sort the last wins.
  char format = 'x', window = 'd';
  for (; !AtLineEnd(options); ++options) {
    const char c = *options;
    // Format letters are tested first, so one that IsFormatLetter accepts never selects a window.
    // Window letters are stored in lower case: R (52 hex) becomes r (72 hex).
    if (IsFormatLetter(c))
      format = c;
    else if (c == 'd' || c == 'D' || c == 'r' || c == 'R')
      window = static_cast<char>(c | 0x20);
    else if (c != '%' && c != ' ' && c != '\t')
      return err::kUnknownOperator;
  }
  return d.watches().Add(address, count, format, window);
}

}  // namespace

Status CmdWatch(Session& d, const char* args) {
  const char* cursor = args;
  SkipBlanks(cursor);
  if (AtLineEnd(cursor)) {
    d.watches().ShowWatches(watch::kReadTarget | watch::kShow);
    return err::kOk;
  }
  if (*cursor == '-') return DeleteWatch(d, cursor + 1);
  return AddWatch(d, cursor);
}

}  // namespace quarx
