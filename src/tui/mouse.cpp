// Keyboard and mouse reading with the PC's event rules: press, release,
// one drag per cell, and the auto-repeat of a held button.
#include "tui/keys.h"
#include "tui/window_system.h"

namespace quarx {

namespace {
constexpr int kFirstRepeat = 9;  // ticks, about half a second
constexpr int kNextRepeat = 2;
}  // namespace

int WindowSystem::KeyboardRead() {
  // Keys typed while a button is held wait until it is released, and keys
  // typed while the screen cannot be seen wait until it can.
  if (buttonDown_ || TooSmall()) return 0;
  return console_->ReadKey();
}

int WindowSystem::MouseReset() {
  buttonDown_ = false;
  repeatDelay_ = 0;
  if (!console_->HasMouse()) {
    hideCount_ = 10000;
    return -1;
  }
  hideCount_ = 1;
  return 0;
}

void WindowSystem::MouseShow() { --hideCount_; }
void WindowSystem::MouseHide() { ++hideCount_; }

void WindowSystem::MouseRepeat() { repeatDelay_ = repeatDelay_ == 0 ? kFirstRepeat : kNextRepeat; }

int WindowSystem::MousePoll() {
  if (hideCount_ != 0 || TooSmall()) return 0;
  // The console queues each report; between reports the pointer stays where
  // the last one left it.
  MouseSample sample{MouseColumn, MouseRow, buttonDown_};
  console_->ReadMouse(sample);
  const std::uint32_t now = tickSource();

  int event = 0;
  if (!sample.buttonDown) {
    if (buttonDown_) event = key::kMouseUp;
  } else if (!buttonDown_) {
    event = key::kMouseDown;
  } else if (sample.column != MouseColumn || sample.row != MouseRow) {
    event = key::kMouseDrag;
  } else {
    if (repeatDelay_ == 0 || now - lastEventTime_ < static_cast<std::uint32_t>(repeatDelay_))
      return 0;
    repeatDelay_ = kNextRepeat;
    lastEventTime_ = now;
    return key::kMouseDown;
  }
  if (event == 0) return 0;
  buttonDown_ = sample.buttonDown;
  MouseColumn = sample.column;
  MouseRow = sample.row;
  repeatDelay_ = 0;
  lastEventTime_ = now;
  return event;
}

// How long GetKey may sleep before a held button is due to repeat.
int WindowSystem::RepeatWaitMs() const {
  if (!buttonDown_ || repeatDelay_ == 0 || hideCount_ != 0) return -1;
  const std::uint32_t passed = tickSource() - lastEventTime_;
  const std::uint32_t left =
      passed >= static_cast<std::uint32_t>(repeatDelay_) ? 0 : repeatDelay_ - passed;
  return static_cast<int>(left * 55 + 1);  // a tick is about 55 ms
}

}  // namespace quarx
