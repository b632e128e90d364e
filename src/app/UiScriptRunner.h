#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/UiScript.h"

namespace dd {

class Button;
class Engine;

// Plays a `--ui` script into a running game as a person would: presses go down and up
// on the button's middle through the input queue, so whatever covers the button takes
// them; the back key and drags go the same way. The frame loop calls BeforeFrame and
// AfterFrame around every frame. A step that cannot run (no such button shown, a
// disabled or covered one) stops the script with a message naming the screens shown.
class UiScriptRunner {
 public:
  UiScriptRunner(Engine& engine, std::vector<UiStep> steps, std::ostream& errors);

  void BeforeFrame();
  void AfterFrame(float dt);
  bool done() const { return failed_ || next_ >= steps_.size(); }
  // The game stopped before the script's end for another reason than its own quit
  // (the frame budget ran out): the step it was at counts as one that could not run.
  void Stopped(const std::string& why) {
    if (!done()) Fail(why);
  }
  bool failed() const { return failed_; }

 private:
  bool Ready();
  void Begin(const UiStep& step);
  void Press(const UiStep& step);
  void Drag(const UiStep& step);
  void Fail(const std::string& why);
  // Shown, enabled and not covered: a press now would land on it.
  bool Pressable(const std::string& name) const;
  Button* FindButton(const std::string& name, std::string* why) const;
  // Script pixels (from the top left) to the input's (from the bottom left).
  Vector2 ToScreen(Vector2 p) const;

  Engine& engine_;
  std::vector<UiStep> steps_;
  std::ostream& errors_;
  size_t next_ = 0;
  bool started_ = false;  // the current step's input is queued
  bool failed_ = false;
  float waited_ = 0.0f;
  int dragFrame_ = 0;
  int settleFrames_ = 0;
};

}  // namespace dd
