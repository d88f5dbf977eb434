// The commands users type, through qxemu on a realistic wire (--baud 115200
// --latency 2, a 128-byte buffer): a 64 KB Load of objcopy's Intel HEX
// (16-byte records), a 64 KB Save, and 100 Steps.  Each figure stands
// beside the protocol's floor: the payload in full frames, every frame's
// bytes at 11 bits each plus 2 ms a turnaround, computed from the byte
// counts of the frames.  Steps are counted in exchanges, which is what
// their time follows.
//
//   cmake --build <dir> --target bench_commands
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "engine/registers.h"
#include "qxemu_board.h"
#include "target/link.h"
#include "tui/debugger.h"
#include "tui/layout.h"
#include "tui/memory_console.h"

namespace quarx {
namespace {

constexpr unsigned kBaud = 115200;
constexpr unsigned kLatencyMs = 2;
constexpr int kBuffer = 128;
constexpr int kFrameOverhead = 3;  // code, length, checksum
constexpr int kSteps = 100;

// Seconds on the wire for frames exchanges carrying bytes in all.
double WireSeconds(double bytes, double exchanges) {
  return bytes * 11 / kBaud + exchanges * kLatencyMs / 1000.0;
}

// Load's floor: writes of BufferSize - 3 data bytes after a 3-byte address,
// each answered by one byte.
double LoadFloor(unsigned payload) {
  const unsigned perFrame = kBuffer - 3;
  const unsigned frames = (payload + perFrame - 1) / perFrame;
  return WireSeconds(payload + frames * (2.0 * kFrameOverhead + 3 + 1), frames);
}
// Save's floor: reads of BufferSize bytes, each asked for with 4 bytes.
double SaveFloor(unsigned payload) {
  const unsigned frames = (payload + kBuffer - 1) / kBuffer;
  return WireSeconds(payload + frames * (2.0 * kFrameOverhead + 4), frames);
}

class Bench {
 public:
  Bench()
      : board_({"--buffer", std::to_string(kBuffer), "--baud", std::to_string(kBaud), "--latency",
                std::to_string(kLatencyMs)}),
        d_(std::make_unique<Debugger>(std::make_unique<MemoryConsole>(25, 80))) {
    LayoutScreen(*d_);
    setenv("QUARX_COM1", board_.link().c_str(), 1);
    if (Run("COM1 115200") != err::kOk) throw std::runtime_error("cannot reach qxemu");
  }
  ~Bench() { d_->link().LinkClose(); }

  Status Run(const std::string& line) {
    d_->BeginCommand();
    return ExecuteCommand(*d_, line.c_str());
  }
  // Seconds and exchanges of one command, which must work.
  std::pair<double, long> Timed(const std::string& line) {
    const long before = board_.Take().Count("exchanges");
    const auto start = std::chrono::steady_clock::now();
    if (Run(line) != err::kOk) throw std::runtime_error(line + " failed");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), board_.Take().Count("exchanges") - before};
  }
  Debugger& d() { return *d_; }

 private:
  test::QxemuBoard board_;
  std::unique_ptr<Debugger> d_;
};

std::string MakeHex(const std::filesystem::path& dir) {
  std::vector<char> image(0x10000);
  std::mt19937 random(18);
  for (char& b : image) b = static_cast<char>(random());
  // The image may run as the steps' program: NOPs from 0100 on.
  std::fill(image.begin() + 0x100, image.begin() + 0x200, 0);
  const std::filesystem::path bin = dir / "image.bin", hex = dir / "image.hex";
  std::ofstream(bin, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
  const std::string make = std::string(OBJCOPY) + " -I binary -O ihex " + bin.string() + " " +
                           hex.string();
  if (std::system(make.c_str()) != 0) throw std::runtime_error("objcopy failed");
  return hex.string();
}

}  // namespace
}  // namespace quarx

int main() {
  using namespace quarx;
  try {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarx-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string hex = MakeHex(dir);
    Bench bench;
    std::printf("qxemu --baud %u --latency %u --buffer %d\n", kBaud, kLatencyMs, kBuffer);

    const auto [load, loadExchanges] = bench.Timed("Load " + hex);
    std::printf("Load 64 KB (16-byte records): %.3f s, %ld exchanges; floor %.3f s; ratio %.3f\n",
                load, loadExchanges, LoadFloor(0x10000), load / LoadFloor(0x10000));

    const std::string saved = (dir / "saved.hex").string();
    const auto [save, saveExchanges] = bench.Timed("Save " + saved + " 0 FFFF");
    std::printf("Save 64 KB: %.3f s, %ld exchanges; floor %.3f s; ratio %.3f\n", save,
                saveExchanges, SaveFloor(0xFFFF), save / SaveFloor(0xFFFF));

    if (bench.d().regs().SetPC({0, 0x0100}) != err::kOk) throw std::runtime_error("SetPC failed");
    bench.Timed("Step");  // the page is shown from here on
    double steps = 0;
    long stepExchanges = 0;
    for (int i = 0; i < kSteps; ++i) {
      const auto [took, exchanges] = bench.Timed("Step");
      steps += took;
      stepExchanges += exchanges;
    }
    std::printf("%d Steps: %.3f s, %.2f exchanges a Step (target at most 5)\n", kSteps, steps,
                double(stepExchanges) / kSteps);
    std::filesystem::remove_all(dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "command_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
