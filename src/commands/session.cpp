/*
 * Builds and destroys a session where CommandFiles and MemoryCommands are complete types, which
 * the unique_ptr members need.
 */
#include "commands/session.h"

#include "commands/command_files.h"
#include "commands/memory_commands.h"

namespace quarx {

Session::Session(FrontEnd& front)
    : front_(front),
      files_(std::make_unique<CommandFiles>()),
      memory_(std::make_unique<MemoryCommands>()) {}

Session::~Session() = default;

}  // namespace quarx
