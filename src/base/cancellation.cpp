#include "base/cancellation.h"

namespace quarx {

std::atomic<int> BreakFlag{0};
std::atomic<int> TerminateFlag{0};

}  // namespace quarx
