// A target board held in the test: 64 KB of memory, a register block and
// I/O ports, answering the link's requests directly.  It records every
// request so tests can see what reached the target, and can fall silent.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "target/requests.h"
#include "target/transport.h"
#include "target/register_table.h"

namespace quarx::testing {

class FakeBoard : public Transport {
 public:
  Status Exchange(const Frame& request, Frame& reply, int) override {
    requests.push_back(request);
    if (silent) return err::kNoResponse;
    reply.code = request.code;
    reply.length = 0;
    const std::uint16_t word = static_cast<std::uint16_t>(request.data[0] | request.data[1] << 8);
    switch (request.code) {
      case req::kReadMem: {
        if (request.data[3] > longestRead) return err::kNoResponse;
        if (failReadsAt >= 0 && ++reads > failReadsAt) return err::kNoResponse;
        std::uint16_t offset = static_cast<std::uint16_t>(request.data[1] | request.data[2] << 8);
        reply.length = request.data[3];
        for (int i = 0; i < reply.length; ++i) reply.data[i] = memory[offset++];
        break;
      }
      case req::kReadRegs:
        reply.length = RegisterBlockSize;
        std::memcpy(reply.data, registers.data(), RegisterBlockSize);
        break;
      case req::kWriteRegs:
        std::memcpy(registers.data(), request.data, RegisterBlockSize);
        reply.length = 1;
        break;
      case req::kPortIn:
        reply.length = 1;
        reply.data[0] = ports[word];
        break;
      case req::kPortOut:
        ports[word] = request.data[2];
        reply.length = 1;
        break;
      default: break;
    }
    return err::kOk;
  }

  int CountOf(std::uint8_t code) const {
    int n = 0;
    for (const Frame& f : requests) n += f.code == code;
    return n;
  }

  std::array<std::uint8_t, 0x10000> memory{};
  RegisterBlock registers{};
  std::map<std::uint16_t, std::uint8_t> ports;
  std::vector<Frame> requests;
  bool silent = false;
  int failReadsAt = -1;  // memory reads after this many fail
  int reads = 0;
  // Longer reads fail and are not counted: a page's read-ahead that fails,
  // so that each row reads (and fails) for itself.
  int longestRead = kMaxFrameData;
};

}  // namespace quarx::testing
