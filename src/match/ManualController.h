#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/Player.h"
#include "match/PlayerController.h"
#include "match/PlayerFeedbackController.h"
#include "match/Selection.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "shell/Range.h"
#include "table/TouchSubscription.h"

namespace dd {

class Checker;
class DynamicCamera;
class ElementsController;
class InteractiveElement;
class MatchController;
class SoundManager;

// The side of a person playing by touch or mouse. On its turn it greets the player
// (praise after a good shot, else "YourTurn"), starts the turn timer, lets its own
// checkers be picked and listens to the table's touch router. Touch one of them and pull
// away from the way the shot should go, like a slingshot: the indicator stretches from
// the checker to the finger, the camera backs off to keep the pull on screen, and
// letting go far enough shoots with a strength from the pull's length. A tap, a release
// too close, a second finger or a pause drops the aim; a finger on empty table turns
// the view.
class ManualController : public PlayerController {
 public:
  static constexpr const char* TEMPLATE_NAME = "ManualController";
  static constexpr const char* YOUR_TURN = "YourTurn";

  // What the side uses of the in-match screen. Every part is optional: a missing one
  // is skipped, and without a router the scene's own one is found.
  struct Screen {
    Ref<ElementsController> elementsController;
    std::function<void(const std::string& text, float seconds)> showMessage;
    std::function<void()> hideMessage;
    std::function<void(float seconds)> showTimer;
    std::function<void()> hideTimer;
  };

  // The designer's values of the template.
  struct Design {
    std::string selectionPrefab = Selection::TEMPLATE_NAME;
    Range::Float draggingRange{0.6f, 2.5f};
    float dragginOffset = 1.0f;
    float rotationSpeed = 10.0f;
    float messageDelay = 1.0f;
    std::vector<PlayerFeedbackController::Feedback> feedbacks;
    std::string title = "Player";
  };

  std::string selectionPrefab = Selection::TEMPLATE_NAME;  // template of the indicator
  // min: the shortest pull that shoots; max: the pull of a full-strength shot and the
  // longest the indicator stretches.
  Range::Float draggingRange{0.6f, 2.5f};
  float dragginOffset = 1.0f;   // extra room behind the aim point the camera keeps in view
  float rotationSpeed = 10.0f;  // camera degrees per inch of finger travel
  float messageDelay = 1.0f;    // seconds the turn message stays before the timer shows
  Ref<PlayerFeedbackController> feedbackController;
  Screen gameScreen;  // wired by the scene

  // Registers the template: this controller with its feedback counter on one object.
  // `screen` is what every copy uses of the in-match screen.
  static void RegisterTemplate(Engine& engine, const Design& design, Screen screen = {});

  ManualController();

  bool unique() const override { return false; }
  // Takes the side over: its callbacks, a hidden indicator from the pool, the table
  // camera and the sound service.
  void Init(std::shared_ptr<Player> player) override;

  bool turnInProcess() const { return turnInProcess_; }
  Player* side() const { return player.get(); }
  Selection* selection() const { return selection_.get(); }
  Quaternion rotation() const { return rotation_; }

 protected:
  void OnDestroy() override;

 private:
  void OnMatchInit(MatchController& driver);
  void OnRoundStart();
  void StartTurn(float timeLimit);
  void FinishTurn();
  void OnRoundFinish();
  void OnMatchEnd();

  void OnElementTouch(InteractiveElement& element);
  void OnElementDrag(InteractiveElement& element, Vector3 point);
  void OnElementDrop(InteractiveElement& element, Vector3 point);
  void OnElementTap(InteractiveElement& element);
  void OnElementCancel(InteractiveElement& element);
  void OnRotate(float amount);

  // The aimed checker when `element` is it: events for anything not picked in this
  // turn are not the player's aim.
  Checker* Aimed(InteractiveElement& element) const;
  bool OwnChecker(const Checker* checker) const;
  // From the finger's table point to the checker, on the table plane.
  Vector3 Pull(const Checker& checker, Vector3 point) const;
  void SetCheckersEnabled(bool enabled);
  void Listen();
  void ReleaseUI();
  void DropAim();
  void ShowTimer();
  void Remove();

  Ref<DynamicCamera> dynamicCamera_;
  Ref<Selection> selection_;
  Ref<SoundManager> soundManager_;
  std::vector<Ref<Checker>> enabled_;  // the checkers this turn let be picked
  Player::ShotCallback callback_;
  Quaternion rotation_ = Quaternion::identity();
  float timeLimit_ = 0.0f;
  bool turnInProcess_ = false;
  bool listening_ = false;

  TouchSubscription touches_;  // the router listened to, while listening
};

}  // namespace dd
