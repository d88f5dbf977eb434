// The two ends of the adapter's channel, so that the framing reads and
// writes the same way over standard input and output, a pipe in a test or a
// fuzzer's buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarx::dap {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`: the count, 0 at the end of input, or
  // -1 when reading failed.
  virtual long Read(char* buffer, std::size_t size) = 0;
  // Ends a Read that waits, now or later, as the end of input; from any
  // thread.
  virtual void Interrupt() {}
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes could not all be written (the client went away).
  virtual bool Write(std::string_view bytes) = 0;
};

// A file descriptor, read and written whole across short transfers and
// interrupted calls.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd);
  ~FdSource() override;
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;
  long Read(char* buffer, std::size_t size) override;
  void Interrupt() override;

 private:
  int fd_;
  int stop_[2] = {-1, -1};
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool Write(std::string_view bytes) override;

 private:
  int fd_;
};

// Bytes held in memory, handed out at most `chunk` at a time so that tests
// cross every boundary a pipe can split a message at.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes, std::size_t chunk = 4096)
      : bytes_(std::move(bytes)), chunk_(chunk == 0 ? 1 : chunk) {}
  long Read(char* buffer, std::size_t size) override;

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t next_ = 0;
};

class StringSink : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text += bytes;
    return true;
  }
  std::string text;
};

}  // namespace quarx::dap
