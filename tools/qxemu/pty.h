// The board's end of the serial line: a pseudo-terminal master whose slave
// name is linked at a path the debugger opens as its serial device.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qxemu {

// What the slave's settings say, as the debugger's serial driver left them.
struct LineSettings {
  unsigned baud = 0;  // 0 when the rate is not one termios names
  unsigned data_bits = 8;
  char parity = 'N';  // N, E or O
  unsigned stop_bits = 1;
  bool Is8N2() const { return data_bits == 8 && parity == 'N' && stop_bits == 2; }
  std::string Text() const;  // "57600 8N2"
};

class Pty {
 public:
  Pty() = default;
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Opens the pair in raw mode and links the slave name at `link`; an old
  // symbolic link there is replaced, anything else is left and is an error.
  bool Open(const std::string& link, std::string& error);
  // Removes the link if it still names our slave.
  void Unlink();

  int master() const { return master_; }
  const std::string& slave_name() const { return slave_name_; }

  LineSettings Settings() const;

  // Non-blocking read; 0 when nothing is waiting.
  std::size_t Read(std::span<std::uint8_t> buffer);
  // Writes everything, waiting while the line is full; gives up early when
  // `stop` becomes set (a signal asking qxemu to end).
  bool WriteAll(std::span<const std::uint8_t> bytes, const volatile std::sig_atomic_t& stop);
  // tcsendbreak on the master; its result.
  int SendBreak();

 private:
  int master_ = -1;
  // Held open so the master never sees a hang-up while the debugger has the
  // device closed; bytes sent then wait for the next open like on a real line.
  int slave_ = -1;
  std::string slave_name_;
  std::string link_;
};

}  // namespace qxemu
