/*
 * Builds the screen parts around a command session, then registers the object with its own engine
 * and link; the destructor withdraws those registrations in reverse order.
 */
#include "tui/debugger.h"

#include "target/link.h"
#include "tui/console.h"
#include "tui/menus.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"
#include "tui/watch_pane.h"
#include "tui/window_system.h"

namespace quarx {

Debugger::Debugger(std::unique_ptr<Console> console)
    : Session(static_cast<FrontEnd&>(*this)),
      ui_(std::make_unique<WindowSystem>(std::move(console))),
      rows_(std::make_unique<ViewerRows>()),
      dataOut_(DataWindow) {
  for (TextWindow* w : {&MenuBarWindow, &RegisterWindow, &StatusWindow, &ViewerWindow,
                        &ViewerStatusWindow, &DataWindow, &CommandWindow, &ScrollBarWindow})
    w->system = ui_.get();
  menus_ = std::make_unique<Menus>(*this);
  viewer_ = std::make_unique<Viewer>(*this);
  watchPane_ = std::make_unique<WatchPane>(*this);
  Observe(this);
  WriteTo(&dataOut_);
  CancelWith(this);
  link().Observe(this);
}

Debugger::~Debugger() {
  // The engine outlives the screen: it reports to nobody from here on.
  link().Observe(nullptr);
  // Members such as dataOut_ are destroyed before the Session base, so the session must let go of
  // its pointers to them here.
  CancelWith(nullptr);
  WriteTo(nullptr);
  Observe(nullptr);
}

}  // namespace quarx
