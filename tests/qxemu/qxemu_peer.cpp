/*
 * Runs qxemu as a child process and talks to it over the pty it links. The constructor makes a
 * temporary directory, forks, waits for the link and sets the line. Requests leave through
 * SendRaw, and Receive builds replies byte by byte, putting console output aside. Exchange joins
 * the two, and the memory and register helpers rest on it. The destructor stops the child if the
 * test has not.
 */
#include "qxemu_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../support/wait_until.h"

namespace qxemu_test {
namespace {

speed_t SpeedCode(unsigned baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return B57600;
  }
}

}  // namespace

std::string ProgramPath(const char* extension) { return std::string(QXEMU_PROGRAMS) + extension; }

// Takes three words at a time: from "hi: equ $0102" the colon is dropped and the label gets 0102h.
// Values without a dollar sign are passed over.
std::map<std::string, std::uint16_t> ProgramLabels() {
  std::map<std::string, std::uint16_t> labels;
  std::ifstream in(ProgramPath(".lbl"));
  std::string name, equ, value;
  while (in >> name >> equ >> value) {
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (!value.empty() && value[0] == '$') labels[name] = std::uint16_t(std::stoul(value.substr(1), nullptr, 16));
  }
  return labels;
}

QxemuPeer::QxemuPeer(std::vector<std::string> args, PeerLine line) {
  char pattern[] = "/tmp/qxemu-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) throw std::runtime_error("mkdtemp failed");
  dir_ = made;
  link_ = dir_ + "/link";
  args.insert(args.begin(), {QXEMU_BINARY, "--summary", File("summary"), "--dump", File("dump")});
  args.push_back(link_);
  pid_ = fork();
  if (pid_ == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // A child whose exec failed must not run the test process's exit handlers or flush its copied
    // buffers.
    _exit(127);
  }
  // The child makes the link some time after the fork, so the open is retried. O_NONBLOCK leaves
  // the waiting to poll.
  quarx::testing::WaitUntil(
      [&] { return (fd_ = open(link_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) >= 0; },
      std::chrono::seconds(5));
  if (fd_ < 0) throw std::runtime_error("qxemu did not link " + link_);
  // The line as the debugger's serial driver sets it.
  termios t{};
  tcgetattr(fd_, &t);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  if (line.two_stop_bits) t.c_cflag |= CSTOPB;
  cfsetspeed(&t, SpeedCode(line.baud));
  tcsetattr(fd_, TCSANOW, &t);
}

QxemuPeer::~QxemuPeer() {
  if (pid_ > 0) Stop(SIGTERM);
  if (fd_ >= 0) close(fd_);
  for (const char* name : {"summary", "dump", "prog.hex", "prog.bin"}) unlink(File(name).c_str());
  rmdir(dir_.c_str());
}

void QxemuPeer::SendRaw(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += std::size_t(n);
    else {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

void QxemuPeer::Send(std::uint8_t code, const Bytes& data) { SendRaw(qxemu::EncodeFrame(code, data)); }

// The timeout covers one wait for one byte, so in Receive it limits the gaps between bytes, not
// the whole frame.
bool QxemuPeer::ReadByte(std::uint8_t& byte, int timeout_ms) {
  for (;;) {
    ssize_t n = read(fd_, &byte, 1);
    if (n == 1) return true;
    // EIO: qxemu has gone and the line is hung up.
    if (n == 0 || errno != EAGAIN) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
  }
}

// After the code come a length, that many data bytes and the checksum. A wrong checksum still
// gives a reply, with checksum_ok false.
std::optional<Reply> QxemuPeer::Receive(int timeout_ms) {
  std::uint8_t b = 0;
  Reply reply;
  do {
    if (!ReadByte(b, timeout_ms)) return std::nullopt;
    if (b < qxemu::kFrameStart) console_.push_back(char(b));
  } while (b < qxemu::kFrameStart);
  reply.code = b;
  std::uint8_t length = 0, check = 0;
  if (!ReadByte(length, timeout_ms)) return std::nullopt;
  reply.data.resize(length);
  for (std::uint8_t& d : reply.data)
    if (!ReadByte(d, timeout_ms)) return std::nullopt;
  if (!ReadByte(check, timeout_ms)) return std::nullopt;
  reply.checksum_ok = check == qxemu::FrameChecksum(reply.code, reply.data);
  return reply;
}

Reply QxemuPeer::Exchange(std::uint8_t code, const Bytes& data) {
  Send(code, data);
  std::optional<Reply> reply = Receive();
  if (!reply) {
    ADD_FAILURE() << "no reply to request " << int(code);
    return {};
  }
  EXPECT_EQ(reply->code, code);
  EXPECT_TRUE(reply->checksum_ok);
  return *reply;
}

Bytes QxemuPeer::ReadMem(std::uint8_t page, std::uint16_t offset, std::uint8_t count) {
  return Exchange(0xFE, {page, std::uint8_t(offset), std::uint8_t(offset >> 8), count}).data;
}

// The offset goes low byte first, 8010h as 10h 80h. The reply must hold a single 0 byte.
void QxemuPeer::WriteMem(std::uint8_t page, std::uint16_t offset, const Bytes& bytes) {
  Bytes data{page, std::uint8_t(offset), std::uint8_t(offset >> 8)};
  data.insert(data.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(Exchange(0xFD, data).data, Bytes{0});
}

Bytes QxemuPeer::Registers() { return Exchange(0xFC).data; }

void QxemuPeer::SetPc(std::uint16_t pc) {
  // The whole block is read and sent back so that the other registers keep their values.
  Bytes block = Registers();
  block[16] = std::uint8_t(pc);
  block[17] = std::uint8_t(pc >> 8);
  Exchange(0xFB, block);
}

std::string QxemuPeer::TakeConsole() {
  std::string out;
  out.swap(console_);
  return out;
}

void QxemuPeer::Signal(int signal) const { kill(pid_, signal); }

// Signal 0 sends nothing, so the call just waits for a process that ends by itself. Clearing pid_
// keeps the destructor from stopping it again.
int QxemuPeer::Stop(int signal) {
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, std::string> QxemuPeer::Summary() const {
  std::map<std::string, std::string> counts;
  std::ifstream in(File("summary"));
  std::string line;
  while (std::getline(in, line)) {
    std::size_t space = line.find(' ');
    if (space != std::string::npos) counts[line.substr(0, space)] = line.substr(space + 1);
  }
  return counts;
}

void QxemuPeer::ExpectCounts(const std::map<std::string, std::string>& expected) const {
  // A name missing from the summary reads as an empty string here.
  auto counts = Summary();
  for (const auto& [name, value] : expected) EXPECT_EQ(counts[name], value) << name;
}

}  // namespace qxemu_test
