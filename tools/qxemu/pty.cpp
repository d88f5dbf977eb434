/*
 * Creates the pseudo-terminal pair, publishes the slave's name through a symbolic link and moves
 * bytes over the master. Open comes first, since the line calls work on the descriptors it sets
 * up. Both descriptors then stay open until the destructor, which also takes the link away.
 */
#include "pty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qxemu {
namespace {

struct Rate {
  speed_t code;
  unsigned baud;
};
constexpr Rate kRates[] = {
    {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

// POSIX leaves the values of speed codes open, so the rate is looked up rather than computed from
// the code.
unsigned BaudOf(speed_t code) {
  for (const Rate& r : kRates)
    if (r.code == code) return r.baud;
  return 0;
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string LineSettings::Text() const {
  return std::to_string(baud) + " " + std::to_string(data_bits) + parity + std::to_string(stop_bits);
}

Pty::~Pty() {
  // The link goes first: once the descriptors are closed, the system may give the same slave name
  // to another terminal.
  Unlink();
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

bool Pty::Open(const std::string& link, std::string& error) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    error = Errno("cannot open a pseudo-terminal");
    return false;
  }
  const char* name = ptsname(master_);
  if (!name) {
    error = Errno("ptsname");
    return false;
  }
  // Copied because ptsname may return a static buffer that a later call overwrites.
  slave_name_ = name;
  slave_ = open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0) {
    error = Errno(("cannot open " + slave_name_).c_str());
    return false;
  }
  // Raw, so that nothing the board sends is echoed back or rewritten before
  // the debugger sets the line up itself; 9600 8N1 until it does.
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  cfsetspeed(&t, B9600);
  tcsetattr(slave_, TCSANOW, &t);
  // Lets Read return at once on an idle line and WriteAll look at its stop flag while the line is
  // full.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  // lstat looks at the link itself, so a dangling one left by an earlier run is found and replaced
  // too.
  struct stat st;
  if (lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = link + " exists and is not a symbolic link";
      return false;
    }
    unlink(link.c_str());
  }
  if (symlink(slave_name_.c_str(), link.c_str()) != 0) {
    error = Errno(("cannot link " + link).c_str());
    return false;
  }
  // Set only after symlink succeeds, so Unlink never touches a path this object did not link.
  link_ = link;
  return true;
}

void Pty::Unlink() {
  if (link_.empty()) return;
  char target[256];
  ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
  // readlink adds no terminator, hence the explicit length. A link that now points elsewhere
  // stays.
  if (n >= 0 && slave_name_ == std::string(target, n)) unlink(link_.c_str());
  link_.clear();
}

LineSettings Pty::Settings() const {
  // The slave's settings read back through the master.
  termios t{};
  LineSettings s;
  if (tcgetattr(master_, &t) != 0) return s;
  s.baud = BaudOf(cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: s.data_bits = 5; break;
    case CS6: s.data_bits = 6; break;
    case CS7: s.data_bits = 7; break;
    default: s.data_bits = 8; break;
  }
  s.parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
  s.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
  return s;
}

std::size_t Pty::Read(std::span<std::uint8_t> buffer) {
  ssize_t n = read(master_, buffer.data(), buffer.size());
  return n > 0 ? std::size_t(n) : 0;
}

bool Pty::WriteAll(std::span<const std::uint8_t> bytes, const volatile std::sig_atomic_t& stop) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (stop) return false;
    // A write may take only part: if 6 of 10 bytes go, the next round offers the last 4 from
    // offset 6.
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{master_, POLLOUT, 0};
    // The 100 ms limit makes the loop test `stop` again even if the line never drains.
    poll(&p, 1, 100);
  }
  return true;
}

int Pty::SendBreak() { return tcsendbreak(master_, 0); }

}  // namespace qxemu
