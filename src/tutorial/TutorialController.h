#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/Selection.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "progression/GameData.h"
#include "shell/MenuMode.h"
#include "shell/Range.h"
#include "table/TouchSubscription.h"
#include "tutorial/TutorialStage.h"

namespace dd {

class Checker;
class DynamicCamera;
class ElementsController;
class GameController;
class GameSettings;
class InteractiveElement;
class Playground;
class SoundManager;
class UIGameScreen;
class UITutorialScreen;

// The first-run tutorial: a scripted mini-match on the real table with its own
// checkers, its own drag-to-shoot handling (the same rule as a person's side) and its
// own rest test, playing the designer's stages one after another. It ends only by
// completing its last stage; whatever happened, the game runs at normal speed after it.
class TutorialController : public Component, public MenuMode {
 public:
  static constexpr int PLAYER = 0;
  static constexpr int OPPONENT = 1;

  Ref<UIGameScreen> gameScreen;
  Ref<UITutorialScreen> tutorialScreen;
  Ref<Playground> playground;
  Ref<DynamicCamera> dynamicCamera;
  std::string selectionPrefab = Selection::TEMPLATE_NAME;
  // min: the shortest drag that shoots; max: the drag of a full-strength shot.
  Range::Float draggingRange{0.6f, 2.5f};
  float dragginOffset = 1.0f;
  float rotationSpeed = 10.0f;
  float updateDelay = 1.0f;  // seconds between rest tests after a shot
  float stageDelay = 1.0f;   // pause between a completed stage and the next
  std::vector<Ref<TutorialStage>> stages;

  // For whoever follows the tutorial from outside (the machine lines): the stage's
  // index and the stage.
  Event<int, TutorialStage&> onStageStarted;
  Event<int, TutorialStage&> onStageCompleted;
  Event<bool> onFinished;

  TutorialController();

  void Init(GameController& hub) override;
  // Plays the tutorial; `callback` hears that it ended.
  void Show(std::function<void()> callback) override;
  bool inGame() const override { return running_; }

  void StartTutorial(std::function<void(bool)> callback);
  void NextStage();
  void Finish(bool success);
  void InitScheme(const TutorialStage::Scheme& scheme);
  // A stage fired a shot itself: the rest test starts.
  void StartAction();
  void ClearPlayground();
  bool IsCheckersMoving() const;

  const std::array<std::vector<Ref<Checker>>, 2>& checkers() const { return checkers_; }
  TutorialStage* stage() const;
  int stageIndex() const { return stageIndex_; }
  bool inAction() const { return inAction_; }
  bool enableControlles = false;
  Selection* selection() const { return selection_.get(); }
  GameController* gameController() const { return hub_; }
  const GameSettings* settings() const;
  SoundManager* soundManager() const;
  GameData::Tutorial* data() const;

  // The table's touch events, while the tutorial runs.
  void OnElementTouch(InteractiveElement& element);
  void OnElementDrag(InteractiveElement& element, Vector3 point);
  void OnElementDrop(InteractiveElement& element, Vector3 point);
  void OnElementTap(InteractiveElement& element);
  void OnElementCancel(InteractiveElement& element);
  void OnRotate(float axis);
  void OnCheckerRemoved(Checker& checker);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void OnStageComplete(int index);
  // The checker the player holds when `element` is it.
  Checker* Held(InteractiveElement& element) const;
  void ReleaseAim();
  void Subscribe();
  void Unsubscribe();
  ElementsController* router() const;

  GameController* hub_ = nullptr;
  std::function<void(bool)> callback_;
  std::vector<Ref<Checker>> elements_;
  std::array<std::vector<Ref<Checker>>, 2> checkers_;
  Ref<Selection> selection_;
  TouchSubscription touches_;
  int stageIndex_ = 0;
  bool inAction_ = false;
  float actionTimer_ = 0.0f;
  bool running_ = false;
  bool startingStage_ = false;  // inside a stage's Init
  bool completedInInit_ = false;
};

}  // namespace dd
