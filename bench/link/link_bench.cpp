// Exchanges per second moving 64 KB through ReadTargetMemory and
// WriteTargetMemory to qxemu, against a baseline that performs the same
// request/reply exchanges with plain write, poll and read on the same pty
// to the same qxemu, the two taking turns.  The ratio (link time / raw
// time) is printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "tui/debugger.h"
#include "tui/layout.h"
#include "target/link.h"
#include "qxemu_board.h"
#include "tui/memory_console.h"

namespace quarx {
namespace {

constexpr int kBufferSize = 128;
constexpr unsigned kTotal = 0x10000;

// One board serves both sides; they take turns and never wait at once.
test::QxemuBoard& Board() {
  static test::QxemuBoard board({"--buffer", std::to_string(kBufferSize)});
  return board;
}

// The link as the debugger uses it.
struct LinkSide {
  LinkSide() {
    auto console = std::make_unique<MemoryConsole>(25, 80);
    d = std::make_unique<Debugger>(std::move(console));
    LayoutScreen(*d);
    setenv("QUARX_COM1", Board().link().c_str(), 1);
    if (d->link().LinkOpen(1, 57600) <= 0) throw std::runtime_error("cannot open qxemu");
    std::uint8_t info[255];
    int length = 0;
    if (d->link().GetTargetStatus(info, &length) != 0) throw std::runtime_error("no status");
    d->link().TakeTargetInfo(info, length);
  }
  std::unique_ptr<Debugger> d;
};

// The same frames with nothing but system calls.
struct RawSide {
  RawSide() {
    fd = open(Board().link().c_str(), O_RDWR | O_NOCTTY);
    termios t = {};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    t.c_cflag |= CSTOPB | CLOCAL | CREAD;
    cfsetspeed(&t, B57600);
    tcsetattr(fd, TCSANOW, &t);
  }
  ~RawSide() { close(fd); }

  // One exchange; returns the reply's data length.
  int Exchange(std::uint8_t code, const std::uint8_t* data, int length, std::uint8_t* reply) {
    std::uint8_t frame[260] = {code, static_cast<std::uint8_t>(length)};
    std::memcpy(frame + 2, data, static_cast<std::size_t>(length));
    unsigned sum = code + length;
    for (int i = 0; i < length; ++i) sum += data[i];
    frame[2 + length] = static_cast<std::uint8_t>(-sum);
    if (write(fd, frame, static_cast<std::size_t>(length + 3)) != length + 3) return -1;
    int have = 0, want = 3;
    while (have < want) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return -1;
      ssize_t n = read(fd, reply + have, static_cast<std::size_t>(260 - have));
      if (n <= 0) return -1;
      have += static_cast<int>(n);
      if (have >= 2) want = reply[1] + 3;
    }
    return reply[1];
  }
  int fd = -1;
};

std::vector<std::uint8_t> g_memory(kTotal);
std::map<std::string, double> g_ratio;  // link time over raw time, by benchmark

template <typename F>
double Timed(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Link and baseline alternate within every iteration, each going first in
// turn, so both meet the same machine at the same moment: the ratio of
// their sums is the figure.
template <typename Link, typename Raw>
void Alternating(benchmark::State& state, const char* name, int exchanges, Link&& link, Raw&& raw) {
  double linkTotal = 0, rawTotal = 0;
  bool linkFirst = false;
  for (auto _ : state) {
    if (linkFirst) linkTotal += Timed(link);
    rawTotal += Timed(raw);
    if (!linkFirst) linkTotal += Timed(link);
    linkFirst = !linkFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["link exchanges/s"] = exchanges * n / linkTotal;
  state.counters["raw exchanges/s"] = exchanges * n / rawTotal;
  g_ratio[name] = linkTotal / rawTotal;
}

void BM_Read64K(benchmark::State& state) {
  static LinkSide link;
  static RawSide raw;
  std::uint8_t reply[260];
  Alternating(
      state, "read", kTotal / kBufferSize,
      [&] {
        link.d->link().ForgetMemory();  // every read goes to the board
        if (link.d->link().ReadTargetMemory(g_memory.data(), kTotal, {0, 0}) != 0)
          state.SkipWithError("read failed");
      },
      [&] {
        for (unsigned offset = 0; offset < kTotal; offset += kBufferSize) {
          std::uint8_t request[4] = {0, static_cast<std::uint8_t>(offset),
                                     static_cast<std::uint8_t>(offset >> 8), kBufferSize};
          if (raw.Exchange(0xFE, request, 4, reply) != kBufferSize) state.SkipWithError("raw read");
          std::memcpy(g_memory.data() + offset, reply + 2, kBufferSize);
        }
      });
}

constexpr int kWriteChunk = kBufferSize - 3;
constexpr int kWriteExchanges = (kTotal + kWriteChunk - 1) / kWriteChunk;

void BM_Write64K(benchmark::State& state) {
  static LinkSide link;
  static RawSide raw;
  std::uint8_t request[260], reply[260];
  Alternating(
      state, "write", kWriteExchanges,
      [&] {
        if (link.d->link().WriteTargetMemory(g_memory.data(), kTotal, {0, 0}) != 0)
          state.SkipWithError("write failed");
      },
      [&] {
        for (unsigned offset = 0; offset < kTotal; offset += kWriteChunk) {
          const int n = static_cast<int>(std::min<unsigned>(kWriteChunk, kTotal - offset));
          request[0] = 0;
          request[1] = static_cast<std::uint8_t>(offset);
          request[2] = static_cast<std::uint8_t>(offset >> 8);
          std::memcpy(request + 3, g_memory.data() + offset, static_cast<std::size_t>(n));
          if (raw.Exchange(0xFD, request, n + 3, reply) != 1 || reply[2] != 0)
            state.SkipWithError("raw write");
        }
      });
}

BENCHMARK(BM_Read64K)->Unit(benchmark::kMillisecond)->MinTime(4)->UseRealTime();
BENCHMARK(BM_Write64K)->Unit(benchmark::kMillisecond)->MinTime(4)->UseRealTime();

}  // namespace
}  // namespace quarx

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [what, ratio] : quarx::g_ratio)
    std::printf("%s ratio (link / raw): %.3f  (target at most 1.2)\n", what.c_str(), ratio);
  return 0;
}
