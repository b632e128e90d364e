#pragma once

namespace dd {

class DynamicCamera;
class Engine;
class Playground;
class Transform;
class TutorialController;
class TutorialDesign;
class UIGameScreen;

// Puts the tutorial into the game scene as the designer's file describes it: the
// controller with its stages in order, the marker on the table, the booster its stage
// kicks with, and its overlay beside the screens. It plays on a local mode's game
// screen (touch router, message line, booster button), one flow at a time.
struct TutorialScene {
  static TutorialController& Build(Engine& engine, const TutorialDesign& design, UIGameScreen* gameScreen,
                                   Playground* playground, DynamicCamera* camera, Transform& uiRoot);
};

}  // namespace dd
