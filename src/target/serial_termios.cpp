#include "target/serial_termios.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/break_hooks.h"
#include "base/ticks.h"

namespace quarx {
namespace {

struct RateEntry {
  unsigned rate;
  speed_t speed;
};

constexpr RateEntry kRates[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

// Milliseconds of n ticks (18.2 a second), rounded up.
int TicksToMs(std::uint32_t n) { return static_cast<int>((n * 10000u + 181u) / 182u); }

// The UART types of the 16550 family and its FIFO successors.
bool IsFifoType(int type) {
  switch (type) {
    case PORT_16550A:
    case PORT_16650:
    case PORT_16650V2:
    case PORT_16750:
    case PORT_16C950:
    case PORT_16654:
    case PORT_16850:
      return true;
    default:
      return false;
  }
}

// Who may open a device the user may not: its group when that group may
// read and write it (the usual dialout), so joining it is the remedy.
std::string PermissionHint(const std::string& device) {
  struct stat st = {};
  const group* g = ::stat(device.c_str(), &st) == 0 ? getgrgid(st.st_gid) : nullptr;
  const bool groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  const std::string name = g != nullptr && st.st_gid != 0 && groupMayUse ? g->gr_name : "dialout";
  return " (serial devices are for members of group " + name + ": sudo usermod -aG " + name +
         " $USER, then log in again)";
}

// The device and the system's reason for the failed step.
SerialOpened OpenFailure(const std::string& device, int error) {
  if (error == ENOTTY) return {kSerialFailed, device + ": not a serial device"};
  std::string text = device + ": " + std::strerror(error);
  if (error == EACCES) text += PermissionHint(device);
  return {kSerialFailed, text};
}

}  // namespace

std::string SerialDeviceName(int index) {
  const std::string variable = "QUARX_COM" + std::to_string(index + 1);
  if (const char* name = std::getenv(variable.c_str()); name != nullptr && *name != '\0')
    return name;
  return "/dev/ttyS" + std::to_string(index);
}

int BaudDivisor(unsigned baud) {
  return std::max(1, static_cast<int>(115200u / std::max(baud, 2u)));
}

speed_t SpeedForBaud(unsigned baud) {
  const unsigned rate = 115200u / static_cast<unsigned>(BaudDivisor(baud));
  const RateEntry* best = &kRates[0];
  for (const RateEntry& r : kRates) {
    unsigned d = r.rate > rate ? r.rate - rate : rate - r.rate;
    unsigned b = best->rate > rate ? best->rate - rate : rate - best->rate;
    if (d < b) best = &r;
  }
  return best->speed;
}

SerialOpened TermiosSerialPort::SerialOpen(int index, unsigned baud) {
  SerialClose();
  if (index < 0 || index > 3)
    return {kSerialFailed, "COM" + std::to_string(index + 1) + ": no such port (COM1 to COM4)"};
  hooks_.InstallBreakHooks();
  const std::string device = SerialDeviceName(index);
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) {
    const int error = errno;
    Fail();
    return OpenFailure(device, error);
  }

  // The driver's error counters, where it keeps them, tell of line errors;
  // otherwise a real line marks them in the input stream.  A device without
  // modem lines (a pty) has no line that could garble a byte, and marking
  // would only slow its input path.
  modemLines_ = ioctl(fd_, TIOCMGET, &savedModem_) == 0;
  serial_icounter_struct counts = {};
  hasCounters_ = ioctl(fd_, TIOCGICOUNT, &counts) == 0;
  markErrors_ = modemLines_ && !hasCounters_;

  termios t = saved_;
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CRTSCTS);
  t.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
  t.c_iflag &= ~(IXON | IXOFF | IXANY | ISTRIP | IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK);
  t.c_iflag |= markErrors_ ? PARMRK : IGNPAR;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t speed = SpeedForBaud(baud);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  termiosChanged_ = true;
  if (tcsetattr(fd_, TCSANOW, &t) != 0) {
    const int error = errno;
    Fail();
    return OpenFailure(device, error);
  }

  // DTR and RTS up; a device without modem lines (a pty) simply has none.
  if (modemLines_) {
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &bits);
  }

  serial_struct info = {};
  kind_ = ioctl(fd_, TIOCGSERIAL, &info) == 0 && IsFifoType(info.type) ? kSerialFifo : kSerialPlain;
  SerialFlushInput();
  return {kind_, ""};
}

void TermiosSerialPort::Fail() {
  if (fd_ >= 0) {
    if (termiosChanged_) tcsetattr(fd_, TCSANOW, &saved_);
    ::close(fd_);
  }
  fd_ = -1;
  termiosChanged_ = false;
  kind_ = 0;
  hooks_.RemoveBreakHooks();
}

void TermiosSerialPort::SerialClose() {
  if (fd_ < 0) return;
  if (modemLines_) {
    tcdrain(fd_);
    ioctl(fd_, TIOCMSET, &savedModem_);
  }
  modemLines_ = false;
  hungUp_ = false;
  ResetRing();
  Fail();
}

void TermiosSerialPort::SerialPut(const std::uint8_t* bytes, int count) {
  while (fd_ >= 0 && count > 0) {
    ssize_t n = ::write(fd_, bytes, static_cast<std::size_t>(count));
    if (n > 0) {
      bytes += n;
      count -= static_cast<int>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p = {fd_, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;  // the line does not take bytes
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the device went away: the reply's time-out reports it
    }
  }
}

void TermiosSerialPort::ResetRing() {
  readPos_ = writePos_ = held_ = 0;
  lineErrors_ = 0;
  markState_ = 0;
}

void TermiosSerialPort::SerialFlushInput() {
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
  ResetRing();
  CheckCounters();
  lineErrors_ = 0;
}

bool TermiosSerialPort::SerialInputWaiting(std::chrono::microseconds wait) {
  if (held_ > 0 || lineErrors_ != 0) return true;
  if (fd_ < 0 || hungUp_) return false;
  pollfd p{fd_, POLLIN, 0};
  const long long us = std::max<long long>(wait.count(), 0);
  const timespec limit{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000 * 1000)};
  if (ppoll(&p, 1, &limit, nullptr) <= 0 || (p.revents & POLLIN) == 0) return false;
  Fill();
  return held_ > 0 || lineErrors_ != 0;
}

void TermiosSerialPort::SerialSetRts(bool on) {
  if (fd_ < 0 || !modemLines_) return;
  int bits = TIOCM_RTS;
  if (on) {
    ioctl(fd_, TIOCMBIS, &bits);
  } else {
    tcdrain(fd_);  // the last stop bit must be out before the line turns
    ioctl(fd_, TIOCMBIC, &bits);
  }
}

void TermiosSerialPort::CheckCounters() {
  if (!hasCounters_ || fd_ < 0) return;
  serial_icounter_struct c = {};
  if (ioctl(fd_, TIOCGICOUNT, &c) != 0) return;
  const long total = static_cast<long>(c.frame) + c.parity + c.overrun + c.brk + c.buf_overrun;
  if (total != errorCount_) ++lineErrors_;
  errorCount_ = total;
}

// Marked input: FF FF is a data byte FF, FF 00 x a byte lost to a line
// error (x is dropped, as the UART's bad byte is).
void TermiosSerialPort::Decode(std::uint8_t byte) {
  if (markErrors_) {
    if (markState_ == 1) {
      markState_ = byte == 0 ? 2 : 0;
      if (byte == 0) return;
      if (byte != 0xFF) return;  // not a marker the driver writes: drop it
    } else if (markState_ == 2) {
      markState_ = 0;
      ++lineErrors_;
      return;
    } else if (byte == 0xFF) {
      markState_ = 1;
      return;
    }
  }
  ring_[writePos_] = byte;
  writePos_ = (writePos_ + 1) % kRingSize;
  ++held_;
}

void TermiosSerialPort::Fill() {
  if (fd_ < 0 || hungUp_) return;
  std::uint8_t buffer[kRingSize];
  const int room = kRingSize - held_;
  if (room <= 0) return;
  ssize_t n = ::read(fd_, buffer, static_cast<std::size_t>(room));
  // End of file (a hung-up terminal reads as empty although poll reports
  // input) or EIO: the other end went away.
  if (n == 0 || (n < 0 && errno == EIO)) hungUp_ = true;
  if (n <= 0) return;
  for (ssize_t i = 0; i < n; ++i) Decode(buffer[i]);
  CheckCounters();
}

int TermiosSerialPort::SerialGetByte(int ticks, int wakeFd) {
  if (fd_ < 0) return kSerialTimeout;
  bool timing = false;
  std::uint32_t start = 0;
  for (;;) {
    if (lineErrors_ != 0) {
      lineErrors_ = 0;
      return kSerialLineError;
    }
    if (held_ > 0) {
      std::uint8_t byte = ring_[readPos_];
      readPos_ = (readPos_ + 1) % kRingSize;
      --held_;
      return byte;
    }
    // A device that hung up (an adapter pulled out, a board's pty closed)
    // delivers nothing more: every read is a line error, so an exchange
    // fails at once and a run stops waiting for a stop frame that cannot
    // come.  Opening the port again starts afresh.
    if (hungUp_) return kSerialLineError;
    // The clock is read only once the ring is empty: a reply's bytes then
    // cost no more than taking them from the ring.
    int timeout = -1;
    if (ticks > 0) {
      if (!timing) start = Ticks(), timing = true;
      const std::uint32_t elapsed = Ticks() - start;
      if (elapsed >= static_cast<std::uint32_t>(ticks)) return kSerialTimeout;
      timeout = std::max(1, TicksToMs(static_cast<std::uint32_t>(ticks) - elapsed));
    }
    pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(p, 2, timeout);
    if (ready < 0 && errno != EINTR) return kSerialTimeout;
    if (ready < 0 && ticks == 0) return kSerialTimeout;  // a signal ends an unlimited wait
    if (ready <= 0) continue;
    if ((p[0].revents & POLLIN) != 0)
      Fill();
    else if ((p[0].revents & (POLLHUP | POLLERR)) != 0)
      hungUp_ = true;
    if (held_ == 0 && lineErrors_ == 0 && (p[1].revents & POLLIN) != 0) return kSerialWoken;
  }
}

}  // namespace quarx
