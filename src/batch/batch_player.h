// The lines of a batch run: the command files on the stack, played to their
// end with no screen.
#pragma once

namespace quarx {

class BatchOutput;
class Session;

// Plays every line of the files on the stack (a Play among them nests as
// on the screen) until they end, Quit, a termination signal or, unless
// keepGoing, the first line that fails.  Each failure is reported as
// "file:line: message".  True when every line played succeeded.
bool PlayBatch(Session& d, BatchOutput& out, bool keepGoing);

}  // namespace quarx
