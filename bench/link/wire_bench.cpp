// A 64 KB read through the link to qxemu on a realistic wire (--baud 115200
// --latency 2), beside the floor the wire allows: its bytes at 11 bits each
// plus the turnaround of every exchange, from qxemu's own counts.  The same
// read from a board with an unpaced line runs alongside as the baseline.
//
//   cmake --build <dir> --target bench_wire
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tui/debugger.h"
#include "tui/layout.h"
#include "target/link.h"
#include "qxemu_board.h"
#include "tui/memory_console.h"

namespace quarx {
namespace {

constexpr unsigned kBaud = 115200;
constexpr unsigned kLatencyMs = 2;
constexpr unsigned kTotal = 0x10000;

struct Result {
  double seconds;
  long exchanges, bytes;
};

Result Read64K(std::vector<std::string> options) {
  options.insert(options.begin(), {"--buffer", "128"});
  test::QxemuBoard board(options);
  auto d = std::make_unique<Debugger>(std::make_unique<MemoryConsole>(25, 80));
  LayoutScreen(*d);
  setenv("QUARX_COM1", board.link().c_str(), 1);
  if (d->link().LinkOpen(1, kBaud) <= 0) throw std::runtime_error("cannot open qxemu");
  std::uint8_t info[255];
  int length = 0;
  if (d->link().GetTargetStatus(info, &length) != 0) throw std::runtime_error("no status");
  d->link().TakeTargetInfo(info, length);
  test::QxemuBoard::Snapshot before = board.Take();
  std::vector<std::uint8_t> memory(kTotal);
  auto start = std::chrono::steady_clock::now();
  if (d->link().ReadTargetMemory(memory.data(), kTotal, {0, 0}) != 0) throw std::runtime_error("read failed");
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  test::QxemuBoard::Snapshot after = board.Take();
  d->link().LinkClose();
  auto counted = [&](const char* name) { return after.Count(name) - before.Count(name); };
  return {took.count(), counted("exchanges"), counted("host_bytes") + counted("board_bytes")};
}

}  // namespace
}  // namespace quarx

int main() {
  using namespace quarx;
  try {
    Result paced = Read64K({"--baud", std::to_string(kBaud), "--latency", std::to_string(kLatencyMs)});
    Result unpaced = Read64K({});
    double floor = double(paced.bytes) * 11 / kBaud + double(paced.exchanges) * kLatencyMs / 1000;
    std::printf("64 KB read at %u baud, %u ms latency: %.3f s, %ld exchanges, %ld bytes on the wire\n",
                kBaud, kLatencyMs, paced.seconds, paced.exchanges, paced.bytes);
    std::printf("the wire's floor for those bytes and exchanges: %.3f s; ratio %.3f\n", floor,
                paced.seconds / floor);
    std::printf("baseline, the same read on an unpaced line: %.3f s (%ld exchanges)\n", unpaced.seconds,
                unpaced.exchanges);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wire_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
