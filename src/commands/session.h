// A session of the command language over the engine: the command buffer
// that lines are read into, the command files being played and recorded,
// the settings, and the state the memory commands keep between commands.
// A front end (the full-screen program, the batch program) runs one and
// gives it the front-end half of the commands.
#pragma once

#include <memory>
#include <string>

#include "base/settings.h"
#include "base/status.h"
#include "commands/front_end.h"
#include "engine/engine.h"

namespace quarx {

class CommandFiles;
class MemoryCommands;

class Session : public Engine {
 public:
  explicit Session(FrontEnd& front);
  ~Session() override;

  Settings settings;

  // The one command-line buffer: the prompt, command files, menus and
  // dialogs leave the next line here.  A typed line holds kCommandLength
  // characters; a line of a command file or QUARX.CFG is taken whole up to
  // kCommandFileLineLength, for the commands whose arguments may be long.
  static constexpr int kCommandLength = 80;
  static constexpr int kCommandFileLineLength = 255;
  char CommandBuffer[kCommandFileLineLength + 1] = {};

  std::string HelpFilePath;
  std::string ProgramDirectory;  // directory of the running executable

  CommandFiles& files() { return *files_; }
  MemoryCommands& memory() { return *memory_; }
  FrontEnd& front() { return front_; }

 private:
  FrontEnd& front_;
  std::unique_ptr<CommandFiles> files_;
  std::unique_ptr<MemoryCommands> memory_;
};

}  // namespace quarx
