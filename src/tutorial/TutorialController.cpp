/*
 * Plays a list of stages one after another on the real table and turns the player's touches into
 * shots. StartTutorial prepares the camera, the selection and the touch handlers, then NextStage
 * starts the current stage and hands it a completion callback. A report through that callback
 * advances stageIndex_ and schedules NextStage after stageDelay; running past the end of the list
 * leads to Finish, which tears the setup down. Touches reach the current stage through the
 * router's handlers, and after a shot Update waits for the checkers to rest before it calls
 * OnTurnFinish. Stage reports and the rest test count only while running_ is true.
 */
#include "tutorial/TutorialController.h"

#include <algorithm>
#include <cmath>

#include "audio_text/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "table/Distance.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/Playground.h"
#include "ui/UIGameScreen.h"
#include "ui/UITutorialScreen.h"

namespace dd {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// From the finger's table point to the checker, on the table plane: the cloth lies
// below the checker's centre, and that height is no part of the pull.
Vector3 Pull(const Checker& checker, Vector3 point) {
  Vector3 d = checker.position() - point;
  d.y = 0.0f;
  return d;
}

}  // namespace

// Invoke and CancelInvoke find NextStage by this name, so the string must match the one used in
// OnStageComplete and Finish.
TutorialController::TutorialController() {
  RegisterMethod("NextStage", [this] { NextStage(); });
}

void TutorialController::Init(GameController& hub) {
  // The stored record is part of the game data and always there, in state Nope when new.
  hub_ = &hub;
}

// The success flag is dropped here, and an empty callback is accepted.
void TutorialController::Show(std::function<void()> callback) {
  StartTutorial([callback = std::move(callback)](bool) {
    if (callback) callback();
  });
}

const GameSettings* TutorialController::settings() const { return hub_ ? hub_->gameSettings : nullptr; }

SoundManager* TutorialController::soundManager() const {
  if (hub_ && hub_->soundManager()) return hub_->soundManager();
  return SoundManager::Find(engine());
}

GameData::Tutorial* TutorialController::data() const {
  return hub_ && hub_->resources() ? &hub_->data().tutorial : nullptr;
}

// Null in two cases: the index has passed the last stage, or the slot at the index holds no live
// stage. NextStage tells them apart.
TutorialStage* TutorialController::stage() const {
  if (stageIndex_ < 0 || size_t(stageIndex_) >= stages.size()) return nullptr;
  return stages[size_t(stageIndex_)].get();
}

ElementsController* TutorialController::router() const {
  if (UIGameScreen* screen = gameScreen.get())
    if (ElementsController* r = screen->elementsController.get()) return r;
  return ElementsController::Find(engine());
}

// A call made while a tutorial runs is dropped together with its callback. running_ is raised just
// before NextStage, which does nothing while it is false.
void TutorialController::StartTutorial(std::function<void(bool)> callback) {
  if (running_) return;  // one tutorial at a time: a second press must not restart it
  callback_ = std::move(callback);
  Playground* table = playground.get();
  if (table) table->InitScheme(0);
  if (DynamicCamera* camera = dynamicCamera.get()) {
    camera->SetRotation(table ? table->GetDefaultRotation(PLAYER) : Quaternion::identity());
    camera->ResetArea();
  }
  if (Selection* old = selection_.get()) old->Remove();
  selection_ = Selection::Instantiate(engine(), selectionPrefab);
  if (Selection* s = selection_.get()) {
    // The same limit caps the pull in OnElementDrag, so a full-length view and a full-strength
    // shot belong to the same drag.
    s->view.fullLength = draggingRange.max;
    s->Hide();
  }
  checkers_ = {};
  elements_.clear();
  Subscribe();
  if (UIGameScreen* screen = gameScreen.get()) {
    screen->SetShowMenuButton(false);
    screen->Show(false);
  }
  inAction_ = false;
  // Nothing in this class turns the controls on: a stage has to set enableControlles before the
  // player can aim.
  enableControlles = false;
  stageIndex_ = 0;
  running_ = true;
  NextStage();
}

void TutorialController::NextStage() {
  if (!running_) return;
  TutorialStage* current = stage();
  if (!current) {
    // An index inside the list with no stage behind it is logged, while an index equal to the size
    // is the normal end. Both finish with success.
    if (size_t(stageIndex_) < stages.size())
      engine().log().Error("Tutorial: stage " + std::to_string(stageIndex_) + " is missing; the tutorial ends here");
    Finish(true);
    return;
  }
  const int index = stageIndex_;
  Ref<TutorialController> self(this);
  // A stage may complete inside its own Init. OnStageComplete then just sets completedInInit_, and
  // the report is repeated below once onStageStarted has gone out, so listeners hear the start
  // before the completion.
  startingStage_ = true;
  completedInInit_ = false;
  current->Init(*this, [self, index] {
    if (TutorialController* c = self.get()) c->OnStageComplete(index);
  });
  startingStage_ = false;
  onStageStarted.Invoke(index, *current);
  if (completedInInit_) OnStageComplete(index);
}

void TutorialController::OnStageComplete(int index) {
  // A late report from a stage already left behind changes nothing.
  if (!running_ || index != stageIndex_) return;
  if (startingStage_) {
    completedInInit_ = true;  // told once the start is announced, so the lines keep their order
    return;
  }
  if (TutorialStage* done = stage()) onStageCompleted.Invoke(index, *done);
  // The index moves on at once, though the next Init runs stageDelay later. With index 2 done,
  // stage() already names stage 3 during the pause, and a second report for 2 no longer matches.
  ++stageIndex_;
  Invoke("NextStage", stageDelay);
}

// running_ drops first, so checker removals and stage reports set off by the cleanup are ignored,
// and a nested Finish returns at once.
void TutorialController::Finish(bool success) {
  if (!running_) return;
  running_ = false;
  inAction_ = false;
  enableControlles = false;
  // Finish can come during the pause between stages. Left pending, the call could fire into a
  // tutorial started soon after and run its current stage's Init a second time.
  CancelInvoke("NextStage");
  for (auto& s : stages)
    if (TutorialStage* st = s.get()) st->Abort();
  if (Selection* s = selection_.get()) s->Remove();
  selection_.Reset();
  ClearPlayground();
  Unsubscribe();
  // Whatever a stage froze, the game goes on at normal speed.
  engine().SetTimeScale(1.0f);
  if (UITutorialScreen* overlay = tutorialScreen.get(); overlay && overlay->show()) overlay->Close();
  if (UIGameScreen* screen = gameScreen.get()) {
    screen->SetShowMenuButton(true);
    if (screen->show()) screen->Close();
  }
  if (DynamicCamera* camera = dynamicCamera.get()) camera->ResetArea();
  onFinished.Invoke(success);
  // The callback is taken out of the member before the call, so it may start a new tutorial and
  // store another callback without losing it.
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb(success);
}

// Replaces the whole position: the old checkers go even when the table has no template and nothing
// new can be laid.
void TutorialController::InitScheme(const TutorialStage::Scheme& scheme) {
  ClearPlayground();
  Playground* table = playground.get();
  const Template* item = table ? table->checker() : nullptr;
  if (!item) {
    engine().log().Error("Tutorial: the table has no checker template; the position stays empty");
    return;
  }
  Ref<TutorialController> self(this);
  // The player's own skin, and the opponent in another: two sides that look alike
  // cannot be told apart on the table.
  const int own = hub_ && hub_->resources() ? hub_->data().player.skin : 0;
  // Skin 0 is met by 1, and any other skin, say 3, by 0, so the two numbers always differ.
  const std::array<int, 2> skins{own, own == 0 ? 1 : 0};
  auto lay = [&](int side, const std::vector<int>& spots) {
    for (int spot : spots) {
      Checker* c =
          Checker::Instantiate(engine(), *item, table->GetSpot(side, spot, scheme.level), Quaternion::identity());
      if (!c) continue;
      // The size before the push serves as the checker's number within its side: 0 for the first,
      // 1 for the second.
      c->Init(int(checkers_[size_t(side)].size()), side, skins[size_t(side)], *table, [self](Checker& gone) {
        if (TutorialController* t = self.get()) t->OnCheckerRemoved(gone);
      });
      // checkers_ loses a checker as soon as its removal is reported, while elements_ keeps it
      // until ClearPlayground.
      checkers_[size_t(side)].push_back(c);
      elements_.push_back(c);
    }
  };
  lay(PLAYER, scheme.player);
  lay(OPPONENT, scheme.opponent);
}

void TutorialController::StartAction() {
  inAction_ = true;
  actionTimer_ = 0.0f;
}

// The aim is let go before the checkers are removed. The loop stays valid even if a removal
// reports back, because OnCheckerRemoved edits checkers_ and not elements_.
void TutorialController::ClearPlayground() {
  ReleaseAim();
  for (auto& ref : elements_)
    if (Checker* c = ref.get()) {
      c->Release();
      c->Remove();
    }
  elements_.clear();
  checkers_ = {};
}

// Checkers out of the game do not hold up the turn, and an empty table counts as resting.
bool TutorialController::IsCheckersMoving() const {
  for (const auto& ref : elements_)
    if (const Checker* c = ref.get(); c && c->inGame() && c->isMoving()) return true;
  return false;
}

void TutorialController::OnCheckerRemoved(Checker& checker) {
  checker.Release();
  // Any type other than OPPONENT is looked up on the player's side. The list shrinks before the
  // stage is told, so a stage that counts checkers in its handler no longer finds this one.
  auto& side = checkers_[checker.type() == OPPONENT ? size_t(OPPONENT) : size_t(PLAYER)];
  side.erase(std::remove_if(side.begin(), side.end(), [&](const Ref<Checker>& r) { return r.get() == &checker; }),
             side.end());
  if (TutorialStage* s = stage(); s && running_) s->OnCheckerRemoved(checker);
}

void TutorialController::Update() {
  // A frozen game (the booster stage waiting for its press) does not count rest.
  const float dt = engine().time().deltaTime;
  if (!running_ || !inAction_ || dt <= 0.0f) return;
  // With updateDelay at 1, the first rest test comes one second of game time after the shot. If
  // something still moves, the timer returns to zero and the next test is another second away.
  actionTimer_ += dt;
  if (actionTimer_ < updateDelay) return;
  if (IsCheckersMoving()) {
    actionTimer_ = 0.0f;
    return;
  }
  // Cleared before the call, so a stage may fire a shot and call StartAction from inside
  // OnTurnFinish.
  inAction_ = false;
  if (TutorialStage* s = stage()) s->OnTurnFinish();
}

void TutorialController::OnDestroy() { Unsubscribe(); }

// ---- touches -------------------------------------------------------------------

void TutorialController::Subscribe() {
  // Dropping the old subscription first keeps a repeated start from delivering touches twice.
  Unsubscribe();
  ElementsController* r = router();
  if (!r) {
    engine().log().Warning("Tutorial: no touch router; the player cannot shoot");
    return;
  }
  Ref<TutorialController> self(this);
  TouchSubscription::Handlers on;
  on.touch = [self](InteractiveElement& e) {
    if (auto* t = self.get()) t->OnElementTouch(e);
  };
  on.tap = [self](InteractiveElement& e) {
    if (auto* t = self.get()) t->OnElementTap(e);
  };
  on.drag = [self](InteractiveElement& e, Vector3 p) {
    if (auto* t = self.get()) t->OnElementDrag(e, p);
  };
  on.drop = [self](InteractiveElement& e, Vector3 p) {
    if (auto* t = self.get()) t->OnElementDrop(e, p);
  };
  on.rotate = [self](float axis) {
    if (auto* t = self.get()) t->OnRotate(axis);
  };
  on.cancel = [self](InteractiveElement& e) {
    if (auto* t = self.get()) t->OnElementCancel(e);
  };
  touches_.Subscribe(*r, std::move(on));
}

void TutorialController::Unsubscribe() { touches_.Unsubscribe(); }

// Drags and drops count only for the checker the selection targets, so one that OnElementTouch
// refused cannot be aimed.
Checker* TutorialController::Held(InteractiveElement& element) const {
  auto* checker = dynamic_cast<Checker*>(&element);
  Selection* s = selection_.get();
  return checker && s && s->target() == checker ? checker : nullptr;
}

void TutorialController::ReleaseAim() {
  if (Selection* s = selection_.get()) s->Hide();
  if (DynamicCamera* camera = dynamicCamera.get()) camera->ResetArea();
}

void TutorialController::OnElementTouch(InteractiveElement& element) {
  if (!enableControlles) return;
  auto* checker = dynamic_cast<Checker*>(&element);
  Selection* s = selection_.get();
  if (!checker || checker->disable || !checker->inGame() || !s) return;
  s->Show(*checker);
  if (SoundManager* sound = soundManager()) sound->PlaySound(SoundManager::Sound::Select);
  if (TutorialStage* st = stage()) st->OnCheckerTouch(*checker);
}

void TutorialController::OnElementDrag(InteractiveElement& element, Vector3 point) {
  Checker* checker = enableControlles ? Held(element) : nullptr;
  if (!checker) return;
  // The pull points from the finger to the checker, so the shot leaves away from the finger. With
  // the default range a finger 4 units off gives a length of 2.5, and the camera's area point lies
  // 3.5 from the checker on the finger's side.
  Vector3 v = Pull(*checker, point);
  if (!IsFinite(v)) return;
  const float length = std::min(draggingRange.max, v.magnitude());
  const Vector3 direction = v.normalized();
  // No null check is needed: Held returned a checker, which requires a live selection.
  selection_->Drag(direction * length);
  if (DynamicCamera* camera = dynamicCamera.get())
    camera->UpdateArea(checker->position() - direction * (length + dragginOffset));
}

void TutorialController::OnElementDrop(InteractiveElement& element, Vector3 point) {
  Checker* checker = enableControlles ? Held(element) : nullptr;
  if (checker) {
    Vector3 v = Pull(*checker, point);
    if (IsFinite(v) && Distance::IsHigh(Vector3::zero(), v, draggingRange.min)) {
      const float full = draggingRange.max;
      // A drag of 1.25 with a maximum of 2.5 gives strength 0.5. The force curve is read at 0.5
      // and its result is scaled by 0.5 again through power; drags beyond the maximum count as 1.
      const float strength = full > 0.0f ? std::clamp(v.magnitude() / full, 0.0f, 1.0f) : 1.0f;
      const Vector3 power = v.normalized() * strength;
      const float force = settings() ? settings()->force.Evaluate(power.magnitude()) : 0.0f;
      checker->Hit(power * force);
      if (SoundManager* sound = soundManager()) sound->PlaySound(SoundManager::Sound::Hit);
      if (TutorialStage* st = stage()) st->OnHit(*checker);
      StartAction();
    } else if (TutorialStage* st = stage()) {
      st->OnCheckerRelease(*checker);
    }
  }
  // Runs on every path, so the aim also disappears when the drag was too short or the controls
  // were switched off in the middle of it.
  ReleaseAim();
}

// Unlike a drop, this does not ask whether the checker was held: a tap on any checker reports its
// release to the stage.
void TutorialController::OnElementTap(InteractiveElement& element) {
  if (!enableControlles) return;
  ReleaseAim();
  if (auto* checker = dynamic_cast<Checker*>(&element))
    if (TutorialStage* st = stage()) st->OnCheckerRelease(*checker);
}

void TutorialController::OnElementCancel(InteractiveElement& element) { OnElementTap(element); }

void TutorialController::OnRotate(float axis) {
  DynamicCamera* camera = dynamicCamera.get();
  if (!enableControlles || !camera || !std::isfinite(axis)) return;
  const Input* input = engine().services().Get<Input>();
  // Dividing by the dpi makes the turn follow the finger's physical travel rather than its pixels:
  // 320 pixels at 160 dpi is 2, times a rotationSpeed of 10 gives 20.
  const float dpi = input && input->dpi() > 0.0f ? input->dpi() : Input::kFallbackDpi;
  camera->Rotate({0.0f, axis / dpi * rotationSpeed, 0.0f});
}

}  // namespace dd
