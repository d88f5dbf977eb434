// The nine requests of the target protocol.  Requests with side effects on
// the target (SET_BYTES, PORT_IN, PORT_OUT) are tried once, RUN once and
// without a silence time-out, the others up to three times.
#pragma once

#include <cstdint>

namespace quarx {

namespace req {
constexpr std::uint8_t kGetStatus = 0xFF;
constexpr std::uint8_t kReadMem = 0xFE;
constexpr std::uint8_t kWriteMem = 0xFD;
constexpr std::uint8_t kReadRegs = 0xFC;
constexpr std::uint8_t kWriteRegs = 0xFB;
constexpr std::uint8_t kRun = 0xFA;
constexpr std::uint8_t kSetBytes = 0xF9;
constexpr std::uint8_t kPortIn = 0xF8;
constexpr std::uint8_t kPortOut = 0xF7;
// Not a request: sent while RUN waits, it asks a monitor that knows it to
// stop the program as an NMI would and send the stop frame now.  Monitors
// without it take its bytes as keys for the program.
constexpr std::uint8_t kStop = 0xF0;
}  // namespace req

// Attempts for Transact: 0 means one attempt that waits without limit.
constexpr int kRunAttempts = 0;

struct RequestInfo {
  std::uint8_t code;
  const char* name;
  int attempts;
};

extern const RequestInfo Requests[9];

// Attempts for a request code (1 for a code not in the table).
int RequestAttempts(std::uint8_t code);

}  // namespace quarx
