// Feeds arbitrary byte streams to the reply receiver through a scripted
// serial device, behind one link operation per input.  Input layout:
//
//   byte 0  operation (GET_STATUS, READ_MEM, WRITE_MEM, READ_REGS,
//           WRITE_REGS, RUN, SET_BYTES, PORT_IN, PORT_OUT)
//   byte 1  the target's buffer size
//   byte 2  bit 0 show the traffic, bit 1 point-to-point line, bits 2-3
//           breakpoint length - 1, bit 4 escapes in the stream, bit 5 a
//           mapped window at 8000-BFFF, bit 6 another processor type
//   byte 3  count of bytes or breakpoints
//   rest    what the device receives.  With escapes, 00 00 is a byte 00,
//           00 n with n odd a line error, 00 n with n even n/2 silent waits.
//
// When the stream is used up the device stays silent and Ctrl-C is pressed,
// so a RUN that got no stop frame ends too.  Checked on every input: the
// status is one the link is designed to give, and data a read accepted was
// sent as one whole frame with a good checksum.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tui/debugger.h"
#include "base/settings.h"
#include "fuzz_check.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "target/link/link_fixture.h"
#include "target/requests.h"
#include "engine/registers.h"

namespace {

using namespace quarx;
using quarx::test::Bytes;

// The scripted device of the link tests; silence after the script presses
// Ctrl-C, as a user would when a target stops answering.
class StreamPort : public test::ScriptedPort {
 public:
  int SerialGetByte(int ticks, int wakeFd) override {
    if (incoming.empty()) BreakFlag = 1;
    return ScriptedPort::SerialGetByte(ticks, wakeFd);
  }
};

// True when code, length, data and a good checksum stand together in the
// stream: a reply the receiver may accept.
bool SentAsFrame(const Bytes& stream, std::uint8_t code, const std::uint8_t* data, int length) {
  Bytes frame{code, static_cast<std::uint8_t>(length)};
  frame.insert(frame.end(), data, data + length);
  unsigned sum = 0;
  for (std::uint8_t b : frame) sum += b;
  frame.push_back(static_cast<std::uint8_t>(-sum));
  return std::search(stream.begin(), stream.end(), frame.begin(), frame.end()) != stream.end();
}

bool DesignedStatus(Status s) {
  switch (s) {
    case err::kOk:
    case err::kErrorText:           // a breakpoint byte that could not be written
    case err::kCantInitComm:
    case err::kNoResponse:
    case err::kCommError:
    case err::kBadResponse:
    case err::kAborted:
    case err::kTargetWriteFailure:
    case err::kTargetTypeMismatch:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int op = data[0] % 9;
  const int bufferSize = data[1];
  const int flags = data[2];
  const int count = data[3];

  // What the device will hand out, and the plain bytes among it.
  std::vector<int> script;
  Bytes stream;
  const bool escapes = (flags & 0x10) != 0;
  for (std::size_t i = 4; i < size; ++i) {
    int c = data[i];
    if (escapes && c == 0 && i + 1 < size) {
      const int n = data[++i];
      if (n == 0) {
        script.push_back(0);
        stream.push_back(0);
      } else if (n % 2 == 1) {
        script.push_back(kSerialLineError);
      } else {
        script.insert(script.end(), static_cast<std::size_t>(n / 2), kSerialTimeout);
      }
      continue;
    }
    script.push_back(c);
    stream.push_back(static_cast<std::uint8_t>(c));
  }

  test::LinkTest t;
  Debugger& d = *t.d;
  t.console_->SetFallback(" ", 1 << 30);  // any key goes on after the traffic display
  auto owned = std::make_unique<StreamPort>();
  StreamPort& port = *owned;
  d.link().UseTransport(std::make_unique<SerialTransport>(d.link(), std::move(owned)), false);
  port.pointToPoint = (flags & 0x02) != 0;
  port.Queue(script);

  Link& link = d.link();
  link.BufferSize = bufferSize;
  link.BreakpointLength = 1 + ((flags >> 2) & 3);
  link.BreakpointBytes = {0xFF, 0xCD, 0x38, 0x00};
  if (flags & 0x20) {
    link.MappedLow = 0x8000;
    link.MappedHigh = 0xBFFF;
  }
  if (flags & 0x40) link.ProcessorType = 1;
  d.settings.ShowComm = flags & 0x01;
  BreakFlag = 0;
  d.BeginCommand();

  Status status = err::kOk;
  std::vector<std::uint8_t> buffer(std::max(count, 1) + 256, 0x5A);
  const TargetAddress at{3, 0xBFF0};
  switch (op) {
    case 0: {
      std::uint8_t info[kMaxFrameData];
      int length = 0;
      status = link.GetTargetStatus(info, &length);
      if (status == err::kOk) {
        FUZZ_CHECK(SentAsFrame(stream, req::kGetStatus, info, length), "status reply not sent");
        link.TakeTargetInfo(info, length);
      }
      break;
    }
    case 1:
      status = link.ReadTargetMemory(buffer.data(), static_cast<unsigned>(count), at);
      if (status == err::kOk)
        for (int done = 0; done < count; done += bufferSize) {
          const int n = std::min(bufferSize, count - done);
          FUZZ_CHECK(SentAsFrame(stream, req::kReadMem, buffer.data() + done, n),
                     "memory accepted that was not sent (chunk at %d of %d)", done, count);
        }
      break;
    case 2:
      status = link.WriteTargetMemory(buffer.data(), static_cast<unsigned>(count), at);
      break;
    case 3:
      status = link.ReadRegisters(d.regs().block);
      break;
    case 4:
      status = link.WriteRegisters(d.regs().block);
      break;
    case 5:
      status = link.RunTarget(d.regs().block);
      break;
    case 6: {
      std::vector<BreakpointRecord> records(static_cast<std::size_t>(count % 64 + 1));
      for (std::size_t i = 0; i < records.size(); ++i)
        records[i].address = {static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(0xBFFC + i)};
      status = link.ExchangeBreakpointBytes(static_cast<int>(records.size()), records.data());
      break;
    }
    case 7: {
      std::uint8_t value = 0;
      status = link.ReadPort(0x1234, &value);
      break;
    }
    case 8:
      status = link.WritePort(0x10, static_cast<std::uint8_t>(count));
      break;
  }
  FUZZ_CHECK(DesignedStatus(status), "operation %d gave status %d", op, status.code());
  // An abort always leaves its error for the main loop.
  if (status == err::kAborted) FUZZ_CHECK(d.LeftOver() == err::kAborted, "no pending error");
  BreakFlag = 0;
  return 0;
}
