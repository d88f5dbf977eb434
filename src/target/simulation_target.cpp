/*
 * Answers the link's request frames from a 64 KB array in the host's memory, with no line or
 * device behind it. Exchange presets the reply to the request's code and zero length, then a
 * helper or an inline case fills in the rest. It returns err::kOk even for codes it does not
 * handle, and the attempts count is ignored.
 */
#include "target/simulation_target.h"

#include <cstring>
#include <new>

#include "target/register_table.h"
#include "target/requests.h"

namespace quarx {
namespace {
// One byte for each value of a 16-bit offset, so an index of that type stays inside the array and
// wraps from 0xFFFF to 0.
constexpr int kMemorySize = 0x10000;
constexpr std::uint8_t kSimulationBufferSize = 0x80;
constexpr std::uint8_t kSimulationBreakpoint = 0xFF;
}  // namespace

std::unique_ptr<SimulationTarget> SimulationTarget::Create(std::function<void()> run) {
  // The trailing () zero-fills the memory; nothrow turns a failed allocation into the null result.
  std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[kMemorySize]());
  if (memory == nullptr) return nullptr;
  return std::unique_ptr<SimulationTarget>(new SimulationTarget(std::move(run), std::move(memory)));
}

quarx::Status SimulationTarget::Exchange(const Frame& request, Frame& reply, int) {
  reply.code = request.code;
  reply.length = 0;
  switch (request.code) {
    case req::kGetStatus: Identify(reply); break;
    case req::kReadMem: Read(request, reply); break;
    case req::kWriteMem: Write(request, reply); break;
    case req::kRun: Run(reply); break;
    case req::kSetBytes:
      // Breakpoint bytes are not planted: give back what was sent, so the
      // records keep their bytes and memory is untouched.
      reply.length = request.length / 4;
      // Records are four bytes with the value last: a length of 8 returns bytes 3 and 7.
      for (int i = 0; i < reply.length; ++i) reply.data[i] = request.data[4 * i + 3];
      break;
    case req::kPortIn:
    case req::kPortOut:
      reply.length = 1;
      reply.data[0] = 0;
      break;
    default: break;  // READ_REGS, WRITE_REGS: nothing to give or keep
  }
  return err::kOk;
}

void SimulationTarget::Identify(Frame& reply) {
  std::uint8_t* p = reply.data;
  *p++ = static_cast<std::uint8_t>(ModuleProcessorType);
  *p++ = kSimulationBufferSize;
  *p++ = 0;  // reserved
  for (int i = 0; i < 4; ++i) *p++ = 0;  // no mapped window
  *p++ = 1;
  *p++ = kSimulationBreakpoint;
  const std::size_t n = std::strlen(kSimulationName) + 1;
  std::memcpy(p, kSimulationName, n);
  // Nine fixed bytes plus the 29-character name and its terminator give 39.
  reply.length = static_cast<std::uint8_t>(p + n - reply.data);
}

void SimulationTarget::Read(const Frame& request, Frame& reply) {
  // Low byte first: 0x34, 0x12 gives 0x1234.
  std::uint16_t offset = static_cast<std::uint16_t>(request.data[1] | request.data[2] << 8);
  reply.length = request.data[3];
  for (int i = 0; i < reply.length; ++i) reply.data[i] = memory_[offset++];
}

void SimulationTarget::Write(const Frame& request, Frame& reply) {
  std::uint16_t offset = static_cast<std::uint16_t>(request.data[1] | request.data[2] << 8);
  // Data starts after three header bytes, so a length of 3 or less stores nothing.
  for (int i = 3; i < request.length; ++i) memory_[offset++] = request.data[i];
  reply.length = 1;
  reply.data[0] = 0;
}

// A run stops at once; the caller's block is left alone.
void SimulationTarget::Run(Frame& reply) {
  // Calling an empty std::function would throw.
  if (run_) run_();
  reply.code = req::kRun;
  reply.length = 0;
}

}  // namespace quarx
