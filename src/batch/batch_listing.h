// Unasm with no screen: the lines the viewer's disassembly shows (label,
// bytes, a "*" at a breakpoint, mnemonic and operands), written to the
// output instead of a window, page after page of a fixed height.
#pragma once

#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class BatchOutput;
class Session;

class BatchListing {
 public:
  // The rows of a page: what one Unasm without a count writes.
  static constexpr int kPageLines = 16;

  // Unasm [address [count]]: a page from the address, or pages until at
  // least count bytes are covered.  Without an address it goes on after
  // the last line written, or starts at the PC when nothing was written
  // since the target last stopped (AtPC).  Every line also goes to the capture
  // file when capture is on.
  Status Disassemble(Session& d, BatchOutput& out, const char* args);
  // The target stopped, or another came: the next Unasm without an
  // address starts at the PC.
  void AtPC() { continues_ = false; }

 private:
  Status Page(Session& d, BatchOutput& out);

  TargetAddress next_;
  bool continues_ = false;
};

}  // namespace quarx
