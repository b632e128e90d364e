/*
 * Turns touch input into shots for one side of a match. Init hangs handlers on the Player, and
 * these drive the rest: a turn start enables the side's checkers and subscribes to the touch
 * router, touches move the indicator and the camera, and a long enough release calls the shot
 * callback kept from the turn start. FinishTurn takes back what StartTurn set up, whether a shot,
 * the driver or the end of the round brings it on. In between, turnInProcess_ gates picking,
 * dragging and shooting.
 */
#include "match/ManualController.h"

#include <algorithm>
#include <cmath>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/MatchController.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "table/Checker.h"
#include "table/Distance.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/Playground.h"

namespace dd {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

ManualController::ManualController() {
  title = "Player";
  // Invoke and CancelInvoke go by this name, so the string must stay the same in StartTurn and
  // ReleaseUI.
  RegisterMethod("ShowTimer", [this] { ShowTimer(); });
}

void ManualController::RegisterTemplate(Engine& engine, const Design& design, Screen screen) {
  // Design and screen are captured by value: changing the caller's copies after registration does
  // not reach the controllers made later.
  engine.templates().Register({TEMPLATE_NAME, [design, screen](GameObject& go) {
    auto& feedback = go.AddComponent<PlayerFeedbackController>();
    feedback.feedbacks = design.feedbacks;
    auto& controller = go.AddComponent<ManualController>();
    controller.title = design.title;
    controller.selectionPrefab = design.selectionPrefab;
    controller.draggingRange = design.draggingRange;
    controller.dragginOffset = design.dragginOffset;
    controller.rotationSpeed = design.rotationSpeed;
    controller.messageDelay = design.messageDelay;
    controller.feedbackController = &feedback;
    controller.gameScreen = screen;
  }});
}

// ---- side callbacks ----------------------------------------------------------------

void ManualController::Init(std::shared_ptr<Player> side) {
  PlayerController::Init(std::move(side));
  if (!player) {
    engine().log().Warning("ManualController: Init without a side");
    return;
  }
  // The slots outlive this object in the Player: each checks that it is still there.
  Ref<ManualController> self(this);
  player->onMatchInit = [self](MatchController& driver) {
    if (auto* m = self.get()) m->OnMatchInit(driver);
  };
  player->onRoundStart = [self](int) {
    if (auto* m = self.get()) m->OnRoundStart();
  };
  player->onTurnStart = [self](Player::ShotCallback shot, float timeLimit) {
    if (auto* m = self.get()) {
      // Stored before StartTurn runs, so nothing in StartTurn may clear it.
      m->callback_ = std::move(shot);
      m->StartTurn(timeLimit);
    }
  };
  player->onTurnFinish = [self] {
    if (auto* m = self.get()) m->FinishTurn();
  };
  player->onRoundFinish = [self] {
    if (auto* m = self.get()) m->OnRoundFinish();
  };
  player->onMatchFinish = [self] {
    if (auto* m = self.get()) m->OnMatchEnd();
  };
  player->onMatchAborted = [self] {
    if (auto* m = self.get()) m->OnMatchEnd();
  };

  // A second Init gives the earlier indicator back before taking a new one, otherwise the old one
  // would be left without an owner.
  if (Selection* old = selection_.get()) old->Remove();
  selection_ = Selection::Instantiate(engine(), selectionPrefab);
  if (Selection* s = selection_.get()) {
    // The arrow then shows exactly the strength the release would shoot with.
    s->view.fullLength = draggingRange.max;
    s->Hide();
  }
  if (!feedbackController) feedbackController = gameObject().GetComponent<PlayerFeedbackController>();
  dynamicCamera_ = DynamicCamera::Find(engine());
  soundManager_ = SoundManager::Find(engine());
}

void ManualController::OnMatchInit(MatchController& driver) {
  if (PlayerFeedbackController* f = feedbackController.get()) f->Init(*player, driver);
}

void ManualController::OnRoundStart() {
  Playground* table = player->playground().get();
  // Kept in rotation_ as well as set on the camera, because StartTurn applies it again after the
  // other side may have turned the view.
  rotation_ = table ? table->GetDefaultRotation(player->id) : Quaternion::identity();
  if (DynamicCamera* camera = dynamicCamera_.get()) camera->SetRotation(rotation_);
}

void ManualController::StartTurn(float timeLimit) {
  // ReleaseUI rather than FinishTurn, which would also clear the callback_ just stored for the new
  // turn.
  if (turnInProcess_) ReleaseUI();  // a turn handed out twice must not listen twice
  SetCheckersEnabled(true);
  Listen();
  if (DynamicCamera* camera = dynamicCamera_.get()) camera->SetRotation(rotation_);

  std::string tag = YOUR_TURN;
  if (PlayerFeedbackController* f = feedbackController.get())
    if (const PlayerFeedbackController::Feedback* praise = f->GetFeedback()) {
      if (SoundManager* sound = soundManager_.get()) sound->PlaySound(SoundManager::Sound::Feedback);
      // The praise is a tag like YOUR_TURN, looked up by the Localizator below, not the text to
      // display.
      tag = praise->text;
    }
  if (gameScreen.showMessage) gameScreen.showMessage(Localizator::GetTextByTag(engine(), tag), messageDelay);
  timeLimit_ = timeLimit;
  // A call still pending from an earlier turn would show the timer too soon.
  CancelInvoke("ShowTimer");
  Invoke("ShowTimer", messageDelay);
  turnInProcess_ = true;
}

void ManualController::ShowTimer() {
  // The message has already used up messageDelay of the turn: with a limit of 10 seconds and a
  // delay of 1, the timer starts at 9.
  if (turnInProcess_ && gameScreen.showTimer) gameScreen.showTimer(timeLimit_ - messageDelay);
}

// May run twice for one shot, from the driver's onTurnFinish and again from OnElementDrop. The
// second pass finds enabled_ empty and listening_ false, so it must stay repeatable.
void ManualController::FinishTurn() {
  SetCheckersEnabled(false);
  ReleaseUI();
  // Also when the time runs out mid-drag: the camera must not stay backed off.
  DropAim();
  // Saves the view the player turned to, for StartTurn to restore on this side's next turn.
  if (DynamicCamera* camera = dynamicCamera_.get()) rotation_ = camera->localRotation;
  callback_ = nullptr;
  turnInProcess_ = false;
}

void ManualController::OnRoundFinish() {
  if (turnInProcess_) FinishTurn();
  if (DynamicCamera* camera = dynamicCamera_.get()) camera->Release();
}

void ManualController::OnMatchEnd() {
  if (turnInProcess_) FinishTurn();
  Remove();
}

void ManualController::Remove() {
  if (Selection* s = selection_.get()) s->Remove();
  // Cleared so that OnDestroy does not hide an indicator that has already been given back.
  selection_.Reset();
  if (PlayerFeedbackController* f = feedbackController.get()) f->Release();
  engine().Destroy(gameObject());
}

// Also covers a destruction that did not come through Remove, where the indicator is still held
// and the router still subscribed.
void ManualController::OnDestroy() {
  ReleaseUI();
  if (Selection* s = selection_.get()) s->Hide();
}

// ---- router ------------------------------------------------------------------------

void ManualController::Listen() {
  // The screen's own router comes first. With none at all, listening_ stays false and the turn
  // runs on without input.
  ElementsController* router = gameScreen.elementsController.get();
  if (!router) router = ElementsController::Find(engine());
  if (!router) {
    engine().log().Warning("ManualController: no touch router; the side cannot aim");
    return;
  }
  Ref<ManualController> self(this);
  TouchSubscription::Handlers on;
  on.touch = [self](InteractiveElement& e) {
    if (auto* m = self.get()) m->OnElementTouch(e);
  };
  on.tap = [self](InteractiveElement& e) {
    if (auto* m = self.get()) m->OnElementTap(e);
  };
  on.drag = [self](InteractiveElement& e, Vector3 p) {
    if (auto* m = self.get()) m->OnElementDrag(e, p);
  };
  on.drop = [self](InteractiveElement& e, Vector3 p) {
    if (auto* m = self.get()) m->OnElementDrop(e, p);
  };
  on.rotate = [self](float amount) {
    if (auto* m = self.get()) m->OnRotate(amount);
  };
  on.cancel = [self](InteractiveElement& e) {
    if (auto* m = self.get()) m->OnElementCancel(e);
  };
  touches_.Subscribe(*router, std::move(on));
  listening_ = true;
}

void ManualController::ReleaseUI() {
  if (listening_) {
    touches_.Unsubscribe();
    listening_ = false;
  }
  // Outside the listening_ check, because the message and the timer are shown even when no router
  // was found.
  CancelInvoke("ShowTimer");
  if (gameScreen.hideMessage) gameScreen.hideMessage();
  if (gameScreen.hideTimer) gameScreen.hideTimer();
}

void ManualController::SetCheckersEnabled(bool enabled) {
  // Disabling goes by the list enabled at the turn's start, so a checker that left the
  // side's list meanwhile (it fell off) is not left pickable.
  if (!enabled) {
    for (auto& ref : enabled_)
      if (Checker* c = ref.get()) c->disable = true;
    enabled_.clear();
    return;
  }
  if (!player) return;
  for (auto& ref : player->checkers())
    if (Checker* c = ref.get()) {
      c->disable = false;
      // A turn handed out twice lists a checker twice; disabling it twice gives the same result.
      enabled_.push_back(ref);
    }
}

bool ManualController::OwnChecker(const Checker* checker) const {
  return checker && player && checker->type() == player->id && checker->inGame() && !checker->disable;
}

Checker* ManualController::Aimed(InteractiveElement& element) const {
  auto* checker = dynamic_cast<Checker*>(&element);
  Selection* s = selection_.get();
  // A drag or drop on a checker whose touch was refused, such as one of the opponent's, yields
  // null here because the indicator never took it as target.
  return checker && s && s->target() == checker ? checker : nullptr;
}

Vector3 ManualController::Pull(const Checker& checker, Vector3 point) const {
  // The table point lies on the cloth, below the checker's centre: the height between
  // them is no part of the pull and must not make a release near the checker shoot.
  Vector3 d = checker.position() - point;
  // A checker at (0, 0.1, 0) and a finger at (0, 0, -2) give (0, 0, 2): away from the finger, the
  // way the shot goes.
  d.y = 0.0f;
  return d;
}

// Needs no aim or turn in progress, so taps, cancels and FinishTurn can call it at any time.
void ManualController::DropAim() {
  if (Selection* s = selection_.get()) s->Hide();
  if (DynamicCamera* camera = dynamicCamera_.get()) camera->ResetArea();
}

void ManualController::OnElementTouch(InteractiveElement& element) {
  if (!turnInProcess_) return;
  auto* checker = dynamic_cast<Checker*>(&element);
  if (!OwnChecker(checker)) return;
  Selection* s = selection_.get();
  if (!s) return;
  s->Show(*checker);
  if (SoundManager* sound = soundManager_.get()) sound->PlaySound(SoundManager::Sound::Select);
}

void ManualController::OnElementDrag(InteractiveElement& element, Vector3 point) {
  Checker* checker = Aimed(element);
  if (!turnInProcess_ || !checker) return;
  Vector3 d = Pull(*checker, point);
  // A non-finite point would spread into the arrow and the camera area, so the event is skipped
  // and the previous aim stays.
  if (!IsFinite(d)) return;
  // With a maximum of 2.5, a pull of 4 still draws an arrow of 2.5, and the camera keeps a point
  // 2.5 + 1 = 3.5 from the checker in view on the finger's side.
  float length = std::min(draggingRange.max, d.magnitude());
  Vector3 direction = d.normalized();
  // Used without a check because Aimed returns a checker only while the indicator exists.
  selection_->Drag(direction * length);
  if (DynamicCamera* camera = dynamicCamera_.get())
    camera->UpdateArea(checker->position() - direction * (length + dragginOffset));
}

void ManualController::OnElementDrop(InteractiveElement& element, Vector3 point) {
  if (!turnInProcess_) return;
  if (Checker* checker = Aimed(element)) {
    Vector3 d = Pull(*checker, point);
    if (IsFinite(d) && Distance::IsHigh(Vector3::zero(), d, draggingRange.min)) {
      float full = draggingRange.max;
      // With the default range a pull of 1.25 gives 0.5, and the shortest one that shoots about
      // 0.24. A maximum of zero or less would make the division meaningless, so it counts as full
      // strength.
      float strength = full > 0.0f ? std::clamp(d.magnitude() / full, 0.0f, 1.0f) : 1.0f;
      Vector3 shot = d.normalized() * strength;
      // A copy: the driver may end the turn, and with it this callback, while it runs.
      Player::ShotCallback shoot = callback_;
      // A refused shot returns false, as MatchController::TakeShot does for a checker not in play.
      // The turn and callback_ then stay, and the player can aim again.
      if (shoot && shoot(checker->id, shot)) {
        if (PlayerFeedbackController* f = feedbackController.get()) f->StartMove();
        FinishTurn();
      }
    }
  }
  DropAim();
}

void ManualController::OnElementTap(InteractiveElement&) { DropAim(); }

void ManualController::OnElementCancel(InteractiveElement&) { DropAim(); }

void ManualController::OnRotate(float amount) {
  DynamicCamera* camera = dynamicCamera_.get();
  // No turn check is needed, as the router is listened to just for the length of a turn.
  if (!camera || !std::isfinite(amount)) return;
  const Input* input = engine().services().Get<Input>();
  float dpi = input ? input->dpi() : Input::kFallbackDpi;
  // Dividing by dpi makes the turn depend on finger travel, not on pixels: 320 pixels at 160 dpi
  // are 2 inches, or 20 degrees at a speed of 10.
  camera->Rotate({0.0f, amount / dpi * rotationSpeed, 0.0f});
}

}  // namespace dd
