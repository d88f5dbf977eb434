// Load's writes gathered into full frames: consecutive records go out
// together in writes of up to BufferSize - 3 bytes.  When the target
// refuses a frame that holds more than one record, the frame's records are
// written again one by one, so the load stops at the record that was
// refused and every record before it is in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class Link;

class LoadFrames {
 public:
  // written is told each record's address once all its bytes are in the
  // target, in the file's order.
  LoadFrames(Link& link, std::function<void(TargetAddress)> written);

  // Takes a record of count bytes at address; writes the frames it fills.
  Status Add(TargetAddress address, const std::uint8_t* data, int count);
  // Writes what is gathered; called before anything else reaches the
  // target and at the end of the file.
  Status Flush();

 private:
  // The part of one record that lies in the gathered frame.
  struct Piece {
    TargetAddress record;
    TargetAddress at;
    std::size_t first;  // index in frame_
    int count;
    bool last;          // the record's last bytes
  };
  bool Continues(TargetAddress at) const;
  Status WriteOneByOne();
  void ReportWritten(const Piece& piece);

  Link& link_;
  std::function<void(TargetAddress)> written_;
  int chunk_;
  TargetAddress start_;
  std::vector<std::uint8_t> frame_;
  std::vector<Piece> pieces_;
};

}  // namespace quarx
