#include "engine/host_step.h"

#include <z80ex/z80ex.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "engine/decoder.h"

namespace quarx {
namespace {

// Where each word of the block lives in the core.
struct WordField {
  int offset;
  Z80_REG_T reg;
};
constexpr WordField kWordFields[] = {
    {reg::kSP, regSP},   {reg::kIX, regIX},   {reg::kIY, regIY},   {reg::kHL, regHL},
    {reg::kBC, regBC},   {reg::kDE, regDE},   {reg::kAF, regAF},   {reg::kPC, regPC},
    {reg::kHL2, regHL_}, {reg::kBC2, regBC_}, {reg::kDE2, regDE_}, {reg::kAF2, regAF_},
};
constexpr std::uint8_t kIff1 = 0x01, kIff2 = 0x02;
constexpr std::uint8_t kStopBreakpoint = 1;

// Memory the instruction has seen, read from the bus a line at a time so
// that the bytes of one instruction cost one exchange; its own writes
// are kept too.  After the first failure nothing more reaches the bus.
class Access {
 public:
  static constexpr unsigned kLine = 16;

  explicit Access(HostBus& bus) : bus_(bus) {}

  std::uint8_t Read(std::uint16_t address) {
    const unsigned line = address / kLine;
    if (!failure_.empty() || (!known_[line] && !Fetch(line))) return 0xFF;
    return bytes_[address];
  }
  void Write(std::uint16_t address, std::uint8_t value) {
    if (!failure_.empty()) return;
    if (Done done = bus_.Write(address, value); !done) Fail(done.error());
    // The cache keeps what the memory holds now: read it back when the
    // line was seen, since ROM may have refused the byte.
    known_[address / kLine] = false;
  }
  std::uint8_t In(std::uint16_t port) {
    if (!failure_.empty()) return 0xFF;
    Outcome<std::uint8_t> value = bus_.In(port);
    if (!value) Fail(value.error());
    return value ? *value : 0xFF;
  }
  void Out(std::uint16_t port, std::uint8_t value) {
    if (!failure_.empty()) return;
    if (Done done = bus_.Out(port, value); !done) Fail(done.error());
  }

  void Fail(const std::string& text) {
    if (failure_.empty()) failure_ = text.empty() ? "failed" : text;
  }
  const std::string& failure() const { return failure_; }
  HostBus& bus() { return bus_; }

 private:
  bool Fetch(unsigned line) {
    const auto from = static_cast<std::uint16_t>(line * kLine);
    if (Done done = bus_.Read(from, &bytes_[from], kLine); !done) {
      Fail(done.error());
      return false;
    }
    known_[line] = true;
    return true;
  }

  HostBus& bus_;
  std::array<std::uint8_t, 0x10000> bytes_{};
  std::array<bool, 0x10000 / kLine> known_{};
  std::string failure_;
};

Access& AccessOf(void* user) { return *static_cast<Access*>(user); }
Z80EX_BYTE MemRead(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* user) {
  return AccessOf(user).Read(addr);
}
void MemWrite(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE v, void* user) {
  AccessOf(user).Write(addr, v);
}
Z80EX_BYTE PortRead(Z80EX_CONTEXT*, Z80EX_WORD port, void* user) { return AccessOf(user).In(port); }
void PortWrite(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE v, void* user) {
  AccessOf(user).Out(port, v);
}
Z80EX_BYTE IntRead(Z80EX_CONTEXT*, void*) { return 0xFF; }

struct CoreDeleter {
  void operator()(Z80EX_CONTEXT* core) const { z80ex_destroy(core); }
};
using Core = std::unique_ptr<Z80EX_CONTEXT, CoreDeleter>;

void Load(Z80EX_CONTEXT* core, const RegisterBlock& block) {
  for (const WordField& f : kWordFields)
    z80ex_set_reg(core, f.reg, TargetWordFromBytes(&block[f.offset]));
  z80ex_set_reg(core, regI, block[reg::kI]);
  z80ex_set_reg(core, regIFF1, (block[reg::kIFF] & kIff1) ? 1 : 0);
  z80ex_set_reg(core, regIFF2, (block[reg::kIFF] & kIff2) ? 1 : 0);
}

void Store(Z80EX_CONTEXT* core, RegisterBlock& block) {
  for (const WordField& f : kWordFields) {
    const Z80EX_WORD value = z80ex_get_reg(core, f.reg);
    block[f.offset] = value & 0xFF;
    block[f.offset + 1] = value >> 8;
  }
  block[reg::kI] = z80ex_get_reg(core, regI) & 0xFF;
  block[reg::kIFF] = static_cast<std::uint8_t>((z80ex_get_reg(core, regIFF1) ? kIff1 : 0) |
                                               (z80ex_get_reg(core, regIFF2) ? kIff2 : 0));
}

// The decoder reads the instruction for the processor's checks; it needs
// nothing else.
class NoServices : public DecoderServices {
 public:
  void AppendAddress(TargetAddress, OperandText&) override {}
  void AutoSymbol(TargetAddress) override {}
  Status ReadWord(TargetAddress, std::uint16_t&) override { return err::kIllegalValue; }
  std::uint16_t RegisterWord(int) override { return 0; }
};

// The core runs the Z80's instructions.  On a Z180 those that read
// otherwise there (its own instructions, the Z80's undocumented ones that
// trap) cannot run on the host.
Done CheckRunnable(const std::uint8_t* bytes, Cpu processor) {
  if (processor != Cpu::kZ180) return {};
  NoServices services;
  InstructionDecoder asZ80, asZ180;
  asZ80.Processor = Cpu::kZ80;
  asZ180.Processor = Cpu::kZ180;
  asZ80.Decode({}, bytes, FollowNone, services);
  asZ180.Decode({}, bytes, FollowNone, services);
  if (!asZ180.Traps && asZ80.Length() == asZ180.Length() &&
      std::strcmp(asZ80.Mnemonic, asZ180.Mnemonic) == 0)
    return {};
  if (asZ180.Traps)
    return Failure{"the host cannot run this opcode: the Z180 traps on it"};
  std::string name = asZ180.Mnemonic;
  if (asZ180.Operands.length() > 0) name = name + " " + asZ180.Operands.c_str();
  for (char& c : name)
    if (c == '\t') c = ' ';
  return Failure{"the host cannot run " + name + ": it is the Z180's own instruction"};
}

// The repeating block instructions: ED B0-B3 and B8-BB.
bool Repeats(const std::uint8_t* bytes) { return bytes[0] == 0xED && (bytes[1] & 0xF4) == 0xB0; }

void RunInstruction(Z80EX_CONTEXT* core) {
  // One library step runs an opcode or a prefix.
  do z80ex_step(core);
  while (z80ex_last_op_type(core) != 0);
}

}  // namespace

Outcome<HostStepEnd> ExecuteOnHost(RegisterBlock& registers, HostBus& bus, Cpu processor) {
  auto access = std::make_unique<Access>(bus);
  const std::uint16_t start = TargetWordFromBytes(&registers[reg::kPC]);
  std::uint8_t bytes[MaxInstructionBytes];
  for (int i = 0; i < MaxInstructionBytes; ++i)
    bytes[i] = access->Read(static_cast<std::uint16_t>(start + i));
  if (!access->failure().empty()) return Failure{access->failure()};
  if (Done runnable = CheckRunnable(bytes, processor); !runnable) return runnable.failure();

  Core core(z80ex_create(MemRead, access.get(), MemWrite, access.get(), PortRead, access.get(),
                         PortWrite, access.get(), IntRead, nullptr));
  if (!core) return Failure{"Out of memory"};
  Load(core.get(), registers);
  HostStepEnd end = HostStepEnd::kDone;
  for (;;) {
    RunInstruction(core.get());
    if (!access->failure().empty()) return Failure{access->failure()};
    if (!Repeats(bytes) || z80ex_get_reg(core.get(), regPC) != start) break;
    if (bus.Cancelled()) {
      end = HostStepEnd::kCancelled;
      break;
    }
  }
  RegisterBlock after = registers;
  Store(core.get(), after);
  after[reg::kStopState] = kStopBreakpoint;
  if (z80ex_doing_halt(core.get())) {
    const auto past = static_cast<std::uint16_t>(start + 1);
    after[reg::kPC] = past & 0xFF;
    after[reg::kPC + 1] = past >> 8;
    after[reg::kStopState] = kStopHalted;
    end = HostStepEnd::kHalted;
  }
  registers = after;
  return end;
}

}  // namespace quarx
