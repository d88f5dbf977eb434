/*
 * Holds the table of request codes, names and attempt counts, which RequestAttempts searches by
 * code.
 */
#include "target/requests.h"

namespace quarx {

const RequestInfo Requests[9] = {
    {req::kGetStatus, "GET_STATUS", 3}, {req::kReadMem, "READ_MEM", 3},
    {req::kWriteMem, "WRITE_MEM", 3},   {req::kReadRegs, "READ_REGS", 3},
    {req::kWriteRegs, "WRITE_REGS", 3}, {req::kRun, "RUN", kRunAttempts},
    {req::kSetBytes, "SET_BYTES", 1},   {req::kPortIn, "PORT_IN", 1},
    {req::kPortOut, "PORT_OUT", 1},
};

// RUN yields 0, a valid count, so zero does not mean an unknown code.
int RequestAttempts(std::uint8_t code) {
  for (const RequestInfo& r : Requests)
    if (r.code == code) return r.attempts;
  return 1;
}

}  // namespace quarx
