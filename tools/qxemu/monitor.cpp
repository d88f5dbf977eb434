/*
 * Turns a request frame into reply data through a table of codes and member functions. Handle
 * finds the entry and passes on the frame's data; the handler checks the length, works on the
 * board or the CPU, and returns the reply or nothing. Replies that show registers are built in one
 * place, which joins the CPU's registers with the board's page and the stop state. That stop state
 * outlives a request: running the program or writing the registers replaces it.
 */
#include "monitor.h"

namespace qxemu {
namespace {

// Low byte first: 34h 12h gives 1234h. The caller must have checked that at + 1 is within the
// data.
std::uint16_t Word(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

}  // namespace

// Dispatch, names and the list of codes all come from this table, so a new request needs an entry
// here and a handler.
const Monitor::Entry Monitor::kRequests[] = {
    {request::kGetStatus, "GET_STATUS", &Monitor::GetStatus},
    {request::kReadMem, "READ_MEM", &Monitor::ReadMem},
    {request::kWriteMem, "WRITE_MEM", &Monitor::WriteMem},
    {request::kReadRegs, "READ_REGS", &Monitor::ReadRegs},
    {request::kWriteRegs, "WRITE_REGS", &Monitor::WriteRegs},
    {request::kRun, "RUN", &Monitor::Run},
    {request::kSetBytes, "SET_BYTES", &Monitor::SetBytes},
    {request::kPortIn, "PORT_IN", &Monitor::PortIn},
    {request::kPortOut, "PORT_OUT", &Monitor::PortOut},
};

// The callback is called inside Run, so Handle does not return from that request before the
// callback does.
Monitor::Monitor(Board& board, Cpu& cpu, MonitorConfig config, RunUntilStop run)
    : board_(board), cpu_(cpu), config_(std::move(config)), run_(std::move(run)) {}

const char* Monitor::RequestName(std::uint8_t code) {
  for (const Entry& e : kRequests)
    if (e.code == code) return e.name;
  return nullptr;
}

std::vector<std::uint8_t> Monitor::RequestCodes() {
  std::vector<std::uint8_t> codes;
  for (const Entry& e : kRequests) codes.push_back(e.code);
  return codes;
}

Monitor::Reply Monitor::Handle(const Frame& request) {
  for (const Entry& e : kRequests)
    if (e.code == request.code) return (this->*e.handler)(request.data);
  return std::nullopt;
}

// The stop state and the page do not come from the CPU: one is kept here, the other by the board.
std::vector<std::uint8_t> Monitor::Block() const {
  RegisterBlock block{};
  cpu_.ReadRegisters(block);
  block[reg::kStopState] = stop_state_;
  block[reg::kPage] = board_.page();
  return {block.begin(), block.end()};
}

// Eight fixed bytes, the breakpoint, the name and a closing zero: the defaults give 8 + 1 + 15 + 1
// = 25 bytes. ParseOptions repeats this sum, so a change of layout must be made there too.
Monitor::Reply Monitor::GetStatus(std::span<const std::uint8_t> data) {
  if (!data.empty()) return std::nullopt;
  const WindowConfig& w = board_.window();
  std::uint16_t low = w.Present() ? w.low : 0, high = w.Present() ? w.high : 0;
  std::vector<std::uint8_t> info = {kProcessorZ80,
                                    config_.buffer_size,
                                    0,
                                    std::uint8_t(low & 0xFF),
                                    std::uint8_t(low >> 8),
                                    std::uint8_t(high & 0xFF),
                                    std::uint8_t(high >> 8),
                                    std::uint8_t(config_.breakpoint.size())};
  info.insert(info.end(), config_.breakpoint.begin(), config_.breakpoint.end());
  info.insert(info.end(), config_.name.begin(), config_.name.end());
  info.push_back(0);
  return info;
}

Monitor::Reply Monitor::ReadMem(std::span<const std::uint8_t> data) {
  // Page, offset and count. A count of 0 gives an empty reply, which is not the same as no reply.
  if (data.size() != 4 || data[3] > config_.buffer_size) return std::nullopt;
  std::uint8_t page = data[0];
  std::uint16_t offset = Word(data, 1);
  std::vector<std::uint8_t> bytes(data[3]);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = board_.Read(page, static_cast<std::uint16_t>(offset + i));
  return bytes;
}

Monitor::Reply Monitor::WriteMem(std::span<const std::uint8_t> data) {
  // Page and offset alone are accepted: nothing is written and the reply is 0.
  if (data.size() < 3) return std::nullopt;
  std::uint8_t page = data[0];
  std::uint16_t offset = Word(data, 1);
  auto bytes = data.subspan(3);
  // All or nothing: a write reaching into ROM changes no byte and says so.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!board_.Writable(static_cast<std::uint16_t>(offset + i))) return std::vector<std::uint8_t>{1};
  for (std::size_t i = 0; i < bytes.size(); ++i) board_.Write(page, static_cast<std::uint16_t>(offset + i), bytes[i]);
  return std::vector<std::uint8_t>{0};
}

Monitor::Reply Monitor::ReadRegs(std::span<const std::uint8_t> data) {
  if (!data.empty()) return std::nullopt;
  return Block();
}

Monitor::Reply Monitor::WriteRegs(std::span<const std::uint8_t> data) {
  if (data.size() != kRegisterBlockSize) return std::nullopt;
  RegisterBlock block;
  std::copy(data.begin(), data.end(), block.begin());
  cpu_.WriteRegisters(block);
  stop_state_ = block[reg::kStopState];
  board_.set_page(block[reg::kPage]);
  // The block as now held shows the debugger which IFF bits the CPU keeps.
  return Block();
}

Monitor::Reply Monitor::Run(std::span<const std::uint8_t> data) {
  if (!data.empty()) return std::nullopt;
  std::optional<std::uint8_t> state = run_();
  // Without a stop state there is no reply, and stop_state_ keeps its earlier value.
  if (!state) return std::nullopt;
  stop_state_ = *state;
  return Block();
}

// Entries of four bytes: page, offset low, offset high, value. The reply holds the old values in
// order; if the second of three entries fails, it has one byte and the first write stays in place.
Monitor::Reply Monitor::SetBytes(std::span<const std::uint8_t> data) {
  if (data.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> previous;
  for (std::size_t at = 0; at < data.size(); at += 4) {
    std::uint8_t page = data[at];
    std::uint16_t offset = Word(data, at + 1);
    // The reply stops short at the first byte that would not take the write,
    // which tells the debugger where it failed.
    std::uint8_t old = board_.Read(page, offset);
    if (!board_.Write(page, offset, data[at + 3])) break;
    previous.push_back(old);
  }
  return previous;
}

Monitor::Reply Monitor::PortIn(std::span<const std::uint8_t> data) {
  if (data.size() != 2) return std::nullopt;
  return std::vector<std::uint8_t>{cpu_.PortIn(Word(data, 0))};
}

Monitor::Reply Monitor::PortOut(std::span<const std::uint8_t> data) {
  if (data.size() != 3) return std::nullopt;
  cpu_.PortOut(Word(data, 0), data[2]);
  return std::vector<std::uint8_t>{0};
}

}  // namespace qxemu
