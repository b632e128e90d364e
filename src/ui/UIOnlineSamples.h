#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class Engine;
class Transform;
class UIBonusScreen;
class UIMoneyMatchScreen;
class UIMultiplayerScreen;
class UIPlayerPanel;
class UITournamentScreen;
class UIUnlockDialog;
struct UiTheme;

// The online menus built under one root, as the multiplayer flow has them; the player
// panel and the unlock dialog are the menu side's, when there is one.
struct UIOnlineScreenSet {
  Engine* engine = nullptr;
  UIMultiplayerScreen* multiplayer = nullptr;
  UIMoneyMatchScreen* moneyMatch = nullptr;
  UIBonusScreen* bonus = nullptr;
  UITournamentScreen* tournament = nullptr;
  UIPlayerPanel* playerPanel = nullptr;
  UIUnlockDialog* unlockDialog = nullptr;

  static UIOnlineScreenSet Build(Engine& engine, Transform& uiRoot, const UiTheme& theme, int participants = 8);
  void UpdateLocalization();
};

// One state of an online menu with sample data, for the designers' gallery. `show`
// starts from nothing shown; step the engine about `settleSeconds` before the picture.
struct UIOnlineScreenSample {
  std::string screen;
  std::string state;
  std::function<void(UIOnlineScreenSet&)> show;
  float settleSeconds = 0.3f;
};
std::vector<UIOnlineScreenSample> UIOnlineScreenSamples();

}  // namespace dd
