#pragma once
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace dd {

class Engine;

// Machine mode's view of the screens: after each frame, every screen (a root canvas
// that is on) that came up or whose shown texts changed since the last look is written
// as one `screen` JSON line with its name and those texts, in the order they are drawn.
class ScreenReporter {
 public:
  struct Screen {
    std::string name;
    std::vector<std::string> texts;
  };

  ScreenReporter(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
  void AfterFrame();
  // The screens shown now, bottom first, with their shown texts.
  static std::vector<Screen> Shown(Engine& engine);

 private:
  Engine& engine_;
  std::ostream& out_;
  std::map<std::string, std::vector<std::string>> last_;
};

}  // namespace dd
