/*
 * Moves bytes over a file descriptor or out of memory, taking care of interrupted calls and short
 * writes. FdSource polls its descriptor together with a pipe of its own, and Interrupt writes to
 * that pipe to end a waiting Read.
 */
#include "dap/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quarx::dap {

FdSource::FdSource(int fd) : fd_(fd) {
  // Without the pipe Read still works, but Interrupt does nothing.
  if (::pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
}

FdSource::~FdSource() {
  for (int end : stop_)
    if (end >= 0) ::close(end);
}

long FdSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(fds, stop_[0] >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // The stop byte is left in the pipe, so later calls return 0 as well.
    if (fds[1].revents != 0) return 0;
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
}

void FdSource::Interrupt() {
  if (stop_[1] >= 0) (void)!::write(stop_[1], "", 1);
}

bool FdSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

long StringSource::Read(char* buffer, std::size_t size) {
  const std::size_t n = std::min({size, chunk_, bytes_.size() - next_});
  std::memcpy(buffer, bytes_.data() + next_, n);
  next_ += n;
  return static_cast<long>(n);
}

}  // namespace quarx::dap
