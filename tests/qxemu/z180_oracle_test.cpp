// The Z180's instructions against an independent model: the table in
// z180_oracle_cases.s, assembled by binutils, runs on qxemu's Z180 and on
// the sz80 simulator (-t Z180); the records both leave, and what OUT0 wrote
// to the port model, must be equal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "z180_test_bus.h"

namespace {

using qxemu_test::TestBus;

constexpr std::uint16_t kRecords = 0x8000, kRecordsEnd = 0x7FFE;
constexpr std::size_t kRecordSize = 9;
constexpr std::uint16_t kPortModel = 0x40, kPortModelSize = 16;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input byte of each port of the model.
std::uint8_t PortInput(unsigned port) { return std::uint8_t(port * 37 + 0x81); }

// The bytes of `dump /h SPACE FROM TO 16` lines: "0xADDR b0 b1 ... ascii".
std::vector<std::uint8_t> ParseDump(const std::string& text, const std::string& space_line_start,
                                    std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint8_t> bytes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string address;
    if (!(words >> address) || address.rfind(space_line_start, 0) != 0) continue;
    std::uint32_t at = std::uint32_t(std::stoul(address, nullptr, 16));
    if (at < from || at > to || at != from + bytes.size()) continue;
    std::string word;
    for (int i = 0; i < 16 && at + i <= to && words >> word; ++i) bytes.push_back(std::uint8_t(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

std::string RunOracle(const std::string& commands) {
  std::string script = ::testing::TempDir() + "z180_oracle_commands";
  std::ofstream(script) << commands;
  std::string command = "timeout 60 sz80 -t Z180 " Z180_ORACLE_CASES ".ihx < " + script + " 2>&1";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  pclose(p);
  return out;
}

std::string Hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", v);
  return text;
}

TEST(Z180Oracle, RecordsAndPortWritesEqualTheSimulators) {
  TestBus bus;
  bus.Load(0, ReadFile(Z180_ORACLE_CASES ".bin"));
  std::string commands;
  for (unsigned p = kPortModel; p < kPortModel + kPortModelSize; ++p) {
    bus.inputs[p] = PortInput(p);
    commands += "set memory inputs " + Hex(p) + " " + Hex(PortInput(p)) + "\n";
  }
  qxemu::Z180 cpu(bus, 0);
  ASSERT_TRUE(qxemu_test::RunToHalt(cpu));
  const std::uint16_t end = std::uint16_t(bus.memory[kRecordsEnd] | bus.memory[kRecordsEnd + 1] << 8);
  ASSERT_GT(end, kRecords);
  ASSERT_EQ((end - kRecords) % kRecordSize, 0u);

  commands += "run\ndump /h rom " + Hex(kRecordsEnd) + " " + Hex(kRecordsEnd + 1) + " 16\n";
  commands += "dump /h rom " + Hex(kRecords) + " " + Hex(end - 1u) + " 16\n";
  commands += "dump /h outputs " + Hex(kPortModel) + " " + Hex(kPortModel + kPortModelSize - 1) + " 16\nquit\n";
  const std::string oracle = RunOracle(commands);
  ASSERT_NE(oracle.find("Halted"), std::string::npos) << oracle;
  ASSERT_EQ(ParseDump(oracle, "0x7ffe", kRecordsEnd, kRecordsEnd + 1),
            std::vector<std::uint8_t>({std::uint8_t(end & 0xFF), std::uint8_t(end >> 8)}));
  const std::vector<std::uint8_t> theirs = ParseDump(oracle, "0x", kRecords, end - 1u);
  ASSERT_EQ(theirs.size(), std::size_t(end - kRecords));

  for (std::size_t at = 0; at < theirs.size(); at += kRecordSize) {
    const std::uint8_t* ours = &bus.memory[kRecords + at];
    const unsigned id = ours[0];
    const unsigned state = unsigned(at / kRecordSize);
    auto word = [](const std::uint8_t* p, int i) { return unsigned(p[1 + 2 * i] | p[2 + 2 * i] << 8); };
    const char* names[] = {"AF", "BC", "DE", "HL"};
    for (int i = 0; i < 4; ++i) {
      unsigned mine = word(ours, i), oracle_word = word(&theirs[at], i);
      // IN0 (cases 30-37): the simulator leaves F as it was, while the
      // Z180's instruction table sets S, Z and P/V from the byte read and
      // resets H and N.  A is compared with it; F follows the table.
      if (id >= 30 && id <= 37 && i == 0) {
        const std::uint8_t value = bus.inputs[kPortModel + (id - 30)];
        unsigned parity = 1;
        for (std::uint8_t v = value; v; v &= v - 1) parity ^= 1;
        const unsigned flags = (value & 0x80) | (value == 0 ? 0x40 : 0) | (parity ? 0x04 : 0) |
                               (oracle_word & 0x01);
        EXPECT_EQ(mine, (oracle_word & 0xFF00) | flags) << "case " << id << " record " << state << " F";
        continue;
      }
      EXPECT_EQ(mine, oracle_word) << "case " << id << " record " << state << " " << names[i];
    }
  }

  std::array<std::uint8_t, kPortModelSize> written{};
  std::vector<std::uint8_t> oracle_ports = ParseDump(oracle, "0x", kPortModel, kPortModel + kPortModelSize - 1);
  // The simulator's output space starts out as arbitrary bytes: compare
  // the ports OUT0 wrote.
  ASSERT_EQ(oracle_ports.size(), kPortModelSize);
  std::array<bool, kPortModelSize> touched{};
  for (auto [port, value] : bus.outputs) {
    ASSERT_GE(port, kPortModel);
    ASSERT_LT(port, kPortModel + kPortModelSize);
    EXPECT_EQ(port >> 8, 0) << "OUT0 puts 0 on the upper address byte";
    written[port - kPortModel] = value;
    touched[port - kPortModel] = true;
  }
  for (unsigned p = 0; p < kPortModelSize; ++p) {
    if (!touched[p]) continue;
    EXPECT_EQ(written[p], oracle_ports[p]) << "port " << Hex(kPortModel + p);
  }
  EXPECT_TRUE(touched[0x48 - kPortModel] && touched[0x4E - kPortModel]);
}

}  // namespace
