// What the tests of the full-screen program's link share: a debugger on a
// memory console with the main screen laid out, and the scripted serial
// device of the target layer's tests.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tui/debugger.h"
#include "tui/layout.h"
#include "target/link.h"
#include "../../support/scripted_port.h"
#include "target/serial_transport.h"
#include "tui/memory_console.h"
#include "tui/window_system.h"

namespace quarx::test {

// A memory console that lets a test look at the screen whenever the
// program reads the keyboard: while a window waits for its key, and after
// every silent wait of a run.  What is drawn then is what the user sees.
class WatchedConsole : public MemoryConsole {
 public:
  using MemoryConsole::MemoryConsole;
  std::function<void()> onReadKey;
  int ReadKey() override {
    if (onReadKey) onReadKey();
    return MemoryConsole::ReadKey();
  }
};

class LinkTest {
 public:
  LinkTest() {
    auto console = std::make_unique<WatchedConsole>(25, 80);
    console_ = console.get();
    d = std::make_unique<Debugger>(std::move(console));
    LayoutScreen(*d);
  }

  // Puts a scripted device behind the real serial exchange.
  ScriptedPort& UseScriptedPort() {
    auto port = std::make_unique<ScriptedPort>();
    ScriptedPort* raw = port.get();
    d->link().UseTransport(std::make_unique<SerialTransport>(d->link(), std::move(port)), false);
    return *raw;
  }

  std::string Row(int row) { return d->ui().RowText(row); }
  // The text of a window's rows, joined by newlines, trailing blanks cut.
  std::string Text(const TextWindow& w) {
    std::string all;
    for (int r = 0; r < w.height; ++r) {
      std::string line = Row(w.top + r).substr(w.left, w.width);
      line.erase(line.find_last_not_of(' ') + 1);
      all += line + "\n";
    }
    return all;
  }

  WatchedConsole* console_ = nullptr;
  std::unique_ptr<Debugger> d;
};

}  // namespace quarx::test
