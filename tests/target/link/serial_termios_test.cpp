// The termios serial driver on a real pseudo-terminal: line settings as the
// other end sees them, undo of failed opens, restore at close, receiving.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "../../support/wait_until.h"
#include "base/break_hooks.h"
#include "target/serial_termios.h"

namespace quarx {
namespace {

// A pty whose slave COM1 opens through QUARX_COM1.
class PtyPair {
 public:
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    slave = ptsname(master);
    // Keep the slave open, as a board does, so closing the port hangs nothing up.
    keep = open(slave.c_str(), O_RDWR | O_NOCTTY);
    setenv("QUARX_COM1", slave.c_str(), 1);
  }
  ~PtyPair() {
    unsetenv("QUARX_COM1");
    if (keep >= 0) close(keep);
    if (master >= 0) close(master);
  }
  termios Line() const {
    termios t = {};
    tcgetattr(master, &t);
    return t;
  }
  int master = -1, keep = -1;
  std::string slave;
};

TEST(SerialTermios, BaudRatesFollowThePcDivisor) {
  struct Case {
    unsigned baud;
    int divisor;
    speed_t speed;
  };
  for (Case c : {Case{19200, 6, B19200}, Case{57600, 2, B57600}, Case{300, 384, B300},
                 Case{9600, 12, B9600}, Case{1, 57600, B2400}, Case{115200, 1, B115200}}) {
    EXPECT_EQ(BaudDivisor(c.baud), c.divisor) << c.baud;
    if (c.baud != 1) {
      EXPECT_EQ(SpeedForBaud(c.baud), c.speed) << c.baud;
    }
  }
}

TEST(SerialTermios, DeviceNamesComeFromTheEnvironment) {
  setenv("QUARX_COM3", "/tmp/board", 1);
  EXPECT_EQ(SerialDeviceName(2), "/tmp/board");
  unsetenv("QUARX_COM3");
  EXPECT_EQ(SerialDeviceName(2), "/dev/ttyS2");
}

TEST(SerialTermios, OpenSets8N2AtTheRateAndCloseRestoresTheLine) {
  PtyPair pty;
  const termios before = pty.Line();
  BreakHooks hooks;
  {
    TermiosSerialPort port(hooks);
    EXPECT_EQ(port.SerialOpen(0, 19200).kind, kSerialPlain);  // a pty is no 16550
    EXPECT_EQ(hooks.Level(), 1);
    EXPECT_TRUE(port.PointToPoint());  // no modem lines on a pty
    const termios t = pty.Line();
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_cflag & PARENB, 0u);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    port.SerialClose();
    EXPECT_EQ(hooks.Level(), 0);
  }
  const termios after = pty.Line();
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

// A failed open names the device and the system's reason, and leaves no
// hook level behind.
TEST(SerialTermios, FailedOpensSayWhyAndLeaveNoHookLevel) {
  struct Case {
    const char* device;  // QUARX_COM2, or none
    int index;
    const char* error;
  } cases[] = {
      {"/nonexistent/board", 1, "/nonexistent/board: No such file or directory"},
      {"/dev/null", 1, "/dev/null: not a serial device"},
      {nullptr, 4, "COM5: no such port (COM1 to COM4)"},
      {nullptr, -1, "COM0: no such port (COM1 to COM4)"},
  };
  BreakHooks hooks;
  TermiosSerialPort port(hooks);
  for (const Case& c : cases) {
    if (c.device != nullptr)
      setenv("QUARX_COM2", c.device, 1);
    else
      unsetenv("QUARX_COM2");
    const SerialOpened opened = port.SerialOpen(c.index, 9600);
    EXPECT_EQ(opened.kind, kSerialFailed) << c.error;
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(hooks.Level(), 0) << c.error;
  }
  unsetenv("QUARX_COM2");
}

TEST(SerialTermios, SendsAndReceivesEveryByteValue) {
  PtyPair pty;
  BreakHooks hooks;
  TermiosSerialPort port(hooks);
  ASSERT_NE(port.SerialOpen(0, 57600).kind, kSerialFailed);
  const std::uint8_t out[] = {0xFF, 0x00, 0x7F, 0xFF, 0xFF, 0xF0, 0x0D};
  ASSERT_EQ(write(pty.master, out, sizeof out), static_cast<ssize_t>(sizeof out));
  for (std::uint8_t expected : out) EXPECT_EQ(port.SerialGetByte(18), expected);
  EXPECT_EQ(port.SerialGetByte(1), kSerialTimeout);

  port.SerialPut(out, sizeof out);
  std::uint8_t in[sizeof out] = {};
  std::size_t got = 0;
  while (got < sizeof out) {
    ssize_t n = read(pty.master, in + got, sizeof in - got);
    ASSERT_GT(n, 0);
    got += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(0, memcmp(in, out, sizeof out));
}

// A device whose other end went away reads as a line error every time, so
// the link fails at once instead of waiting for replies that cannot come.
TEST(SerialTermios, FlushDropsWhatArrivedAndHangUpIsALineError) {
  PtyPair pty;
  BreakHooks hooks;
  TermiosSerialPort port(hooks);
  ASSERT_NE(port.SerialOpen(0, 57600).kind, kSerialFailed);
  ASSERT_EQ(write(pty.master, "abc", 3), 3);
  // Flush once the bytes wait in the device's input, where it drops them.
  ASSERT_TRUE(testing::WaitUntil([&] {
    int waiting = 0;
    return ioctl(pty.keep, FIONREAD, &waiting) == 0 && waiting == 3;
  }));
  port.SerialFlushInput();
  EXPECT_EQ(port.SerialGetByte(1), kSerialTimeout);
  close(pty.master);
  close(pty.keep);
  pty.master = pty.keep = -1;
  EXPECT_EQ(port.SerialGetByte(2), kSerialLineError);
  EXPECT_EQ(port.SerialGetByte(0), kSerialLineError);  // even a wait without limit
}

}  // namespace
}  // namespace quarx
