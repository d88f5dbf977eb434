// Test side of the line to a real qxemu process: starts the binary, opens the
// pty it links, and exchanges frames the way the debugger does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame.h"

namespace qxemu_test {

using Bytes = std::vector<std::uint8_t>;

struct Reply {
  std::uint8_t code = 0;
  Bytes data;
  bool checksum_ok = true;
};

struct PeerLine {
  bool two_stop_bits = true;
  unsigned baud = 57600;
};

// Program labels from the z80asm labels file.
std::map<std::string, std::uint16_t> ProgramLabels();
std::string ProgramPath(const char* extension);  // ".bin", ".hex"

class QxemuPeer {
 public:
  // `args` are qxemu's options; the link path is added by the peer.
  explicit QxemuPeer(std::vector<std::string> args = {}, PeerLine line = {});
  ~QxemuPeer();
  QxemuPeer(const QxemuPeer&) = delete;
  QxemuPeer& operator=(const QxemuPeer&) = delete;

  void SendRaw(const Bytes& bytes);
  void Send(std::uint8_t code, const Bytes& data = {});
  // The next frame; console bytes before it are added to console().  Nothing
  // when no complete frame came within `timeout_ms`.
  std::optional<Reply> Receive(int timeout_ms = 3000);
  // Send, then the reply, which must come.
  Reply Exchange(std::uint8_t code, const Bytes& data = {});

  Bytes ReadMem(std::uint8_t page, std::uint16_t offset, std::uint8_t count);
  void WriteMem(std::uint8_t page, std::uint16_t offset, const Bytes& bytes);
  Bytes Registers();
  void SetPc(std::uint16_t pc);

  std::string TakeConsole();
  void Signal(int signal) const;
  // Sends `signal`, waits for the exit; the exit status (128+n on a signal).
  int Stop(int signal);

  const std::string& dir() const { return dir_; }
  const std::string& link() const { return link_; }
  std::string File(const char* name) const { return dir_ + "/" + name; }
  // Reads the summary file qxemu wrote (--summary and --dump are always given).
  std::map<std::string, std::string> Summary() const;
  // Checks the named summary counts (after the process has ended).
  void ExpectCounts(const std::map<std::string, std::string>& expected) const;
  bool running() const { return pid_ > 0; }

 private:
  bool ReadByte(std::uint8_t& byte, int timeout_ms);

  std::string dir_, link_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string console_;
};

}  // namespace qxemu_test
