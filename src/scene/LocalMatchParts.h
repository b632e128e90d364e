#pragma once
#include <string>
#include <vector>

#include "match/ManualController.h"
#include "match/MatchScoreboard.h"
#include "platform/math/Color.h"

namespace dd {

class Component;
class ElementsController;
class Engine;
class GameObject;
class SingleMatchController;
class Transform;
class UIGameScreen;
class UIInputSurface;
class UIPauseScreen;
class UIResultScreen;

// What every local match of the menu needs around the driver, made and wired the same
// way for each mode that plays one: the in-match and pause screens, the result screen,
// the local driver with its dice, the person's side template and the scoreboard.
struct LocalMatchParts {
  // In: where the screens go, the table's touch router, the checkers' colours by skin.
  Transform* uiRoot = nullptr;
  ElementsController* router = nullptr;
  std::vector<Color> skinColors;
  // Out, once built.
  SingleMatchController* driver = nullptr;
  UIGameScreen* gameScreen = nullptr;
  UIPauseScreen* pauseScreen = nullptr;
  UIResultScreen* resultScreen = nullptr;
  MatchScoreboard* scoreboard = nullptr;  // the driver's observer: the score on the screens

  // Builds everything on `owner` (the mode's object) and registers the person's side
  // template, whose display name is the text tag `humanTitle`. Call from the mode's
  // Awake: the UI builders rely on each component waking as it is added.
  void Build(Engine& engine, GameObject& owner, const std::string& humanTitle);
  // The touches, the menu button, resume and the pause menu; from the mode's Start.
  void Wire(Component& mode);
  void UpdateLocalization();
  // The router measures its safe dragging area on the screen it is shown on.
  void FollowScreenSize(Engine& engine);
  // The side colours the score shows, by the skins of the person's side and the other.
  void ShowSideColors(int ownSkin, int opponentSkin) const;

  // The calls through which a person's side talks to `screen` (each skipped once the
  // screen is gone), for any mode that plays a person on the game screen.
  static ManualController::Screen ScreenCalls(UIGameScreen& screen, ElementsController* router);
  // The calls through which a scoreboard shows the score, the round's end and the
  // opponent's turn on `screen` (each skipped once the screen is gone).
  static MatchScoreboard::Display ScoreCalls(UIGameScreen& screen);
  // The game screen's touch surface feeds the table's router (each call skipped once
  // the router is gone).
  static void ConnectTouches(UIInputSurface& surface, ElementsController& router);
  static void FollowScreenSize(Engine& engine, ElementsController* router);
};

}  // namespace dd
