// Program-wide settings changed by the command line, the configuration file
// and the settings commands.
#pragma once

#include <cstdint>
#include <string>

namespace quarx {

struct Settings {
  int CommPort = 1;
  unsigned BaudRate = 19200;
  int ScreenLines = 0;  // 0: the largest supported height that fits
  int ShowComm = 0;
  std::uint8_t MainColor = 0x1E;
  std::uint8_t MainHighlight = 0x1F;
  std::uint8_t MainSelect = 0x30;
  std::uint8_t MenuColor = 0x30;
  std::uint8_t MenuHighlight = 0x3F;
  std::uint8_t MenuSelect = 0x03;
  unsigned PlaybackDelay = 0;  // timer ticks between command-file lines
  bool ScreenReady = false;    // false while the configuration file is read

  // Default file masks of the file dialogs (empty: "*.*").
  std::string PlaySpec;
  std::string ViewSpec;
  std::string TraceSpec = "*.trc";
};

}  // namespace quarx
