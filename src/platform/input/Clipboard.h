#pragma once
#include <string>

namespace dd {

// The system clipboard where the game has a window (SDL's), otherwise one held in
// memory, so that a headless run and the tests see what a copy would have left.
class Clipboard {
 public:
  explicit Clipboard(bool useSdl) : useSdl_(useSdl) {}

  void SetText(const std::string& text);
  std::string text() const;

 private:
  bool SdlReady() const;

  bool useSdl_;
  std::string text_;
};

}  // namespace dd
