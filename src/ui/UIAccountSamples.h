#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class ConsentGate;
class Engine;
class LocalShareProvider;
class Transform;
class UIAccountScreen;
struct UiTheme;

// The account question, the share offer and the account screen, built together under
// one UI root with the engine's consent gate and share provider presenting through them.
struct UIAccountScreens {
  ConsentGate* gate = nullptr;
  LocalShareProvider* share = nullptr;
  UIAccountScreen* account = nullptr;

  static UIAccountScreens Build(Engine& engine, Transform& uiRoot, const UiTheme& theme);
};

// Their states for the designers' gallery and the screen tests, each shown the way the
// game shows it (a question asked, a text offered). Step `settleSeconds` before looking.
struct UIAccountSample {
  std::string state;
  std::function<void(UIAccountScreens&)> show;
  float settleSeconds = 0.3f;
};
std::vector<UIAccountSample> UIAccountSamples();

}  // namespace dd
