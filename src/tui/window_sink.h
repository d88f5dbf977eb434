// A text window as the engine's text sink: the data window takes the
// messages and the output of the commands.
#pragma once

#include "base/text_sink.h"
#include "tui/textwind.h"

namespace quarx {

class WindowSink : public TextSink {
 public:
  explicit WindowSink(TextWindow& window) : w_(window) {}
  void Write(std::string_view text) override;
  void WritePlain(std::string_view text) override;
  int Column() const override { return w_.cursorColumn; }
  void GotoColumn(int column) override { WindowGoto(w_, column, w_.cursorRow); }
  int Width() const override { return w_.width; }
  void Progress() override;

 private:
  TextWindow& w_;
};

}  // namespace quarx
