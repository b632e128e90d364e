/*
 * Plays the parsed steps against the running game, one at a time. BeforeFrame starts the current
 * step and pushes its input, the game then runs its frame, and AfterFrame decides whether the step
 * is over and moves next_ on. started_ marks a step under way, so the two must be called in turn
 * around each frame. Buttons are pressed by real touches at their centre, after checking that the
 * touch would reach them. Any failure goes through Fail, which writes the step and the screens
 * shown.
 */
#include "app/UiScriptRunner.h"

#include <algorithm>
#include <ostream>

#include "app/ScreenReporter.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace dd {
namespace {

// A drag takes this many frames between its press and its release, so the touch
// router sees it move as a finger does.
constexpr int kDragFrames = 10;
// Frames the game gets to bring its first screen up before the script gives up on it.
constexpr int kStartFrames = 120;

// The walk starts at the object itself, so a button counts as within itself, and so does a label
// nested at any depth below it.
bool Within(const GameObject& object, const GameObject& ancestor) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

bool ShowsText(const Button& button, const std::string& name) {
  for (Text* text : button.gameObject().GetComponentsInChildren<Text>())
    if (text->isActiveAndEnabled() && text->text() == name) return true;
  return false;
}

// The midpoint of corners 0 and 2: (100, 40) and (300, 100) give (200, 70).
Vector2 CenterOf(const Button& button) {
  auto corners = RectTransform::Ensure(button.gameObject()).GetWorldCorners();
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

}  // namespace

UiScriptRunner::UiScriptRunner(Engine& engine, std::vector<UiStep> steps, std::ostream& errors)
    : engine_(engine), steps_(std::move(steps)), errors_(errors) {}

// Once the first step has begun this stays true, so a later moment with no text on screen does not
// hold the script up.
bool UiScriptRunner::Ready() {
  // The script starts once the game shows its first screen.
  if (next_ > 0 || started_) return true;
  bool shown = false;
  for (const auto& screen : ScreenReporter::Shown(engine_)) shown = shown || !screen.texts.empty();
  if (!shown && engine_.time().frameCount > kStartFrames) Fail("no screen came up");
  return shown;
}

void UiScriptRunner::BeforeFrame() {
  if (done() || !Ready()) return;
  const UiStep& step = steps_[next_];
  if (!started_) {
    Begin(step);
    return;
  }
  // Only a drag has more input to push after its first frame; the other kinds just wait for
  // AfterFrame.
  if (step.kind == UiStep::Kind::Drag) Drag(step);
}

// Resets the counters that the previous step may have left behind. Wait and Await push nothing and
// are settled wholly in AfterFrame.
void UiScriptRunner::Begin(const UiStep& step) {
  started_ = true;
  waited_ = 0.0f;
  dragFrame_ = 0;
  Input* input = engine_.services().Get<Input>();
  switch (step.kind) {
    case UiStep::Kind::Press:
      Press(step);
      break;
    case UiStep::Kind::Back:
      if (input) {
        input->Push(InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape));
        input->Push(InputEvent::Key(InputEvent::Kind::KeyUp, KeyCode::Escape));
      }
      break;
    case UiStep::Kind::Drag:
      Drag(step);
      break;
    case UiStep::Kind::Wait:
    case UiStep::Kind::Await:
      break;
  }
}

// The same test as Press makes, but quiet: the reason is dropped, because a button not yet there
// is normal while awaiting.
bool UiScriptRunner::Pressable(const std::string& name) const {
  std::string why;
  Button* button = FindButton(name, &why);
  if (!button) return false;
  auto* canvases = engine_.services().Get<CanvasSystem>();
  Graphic* hit = canvases ? canvases->Raycast(CenterOf(*button)) : nullptr;
  return hit && Within(hit->gameObject(), button->gameObject());
}

void UiScriptRunner::Press(const UiStep& step) {
  std::string why;
  Button* button = FindButton(step.name, &why);
  if (!button) {
    Fail(why);
    return;
  }
  Vector2 at = CenterOf(*button);
  // Whatever the press would land on: a dialog's backdrop over the button takes it.
  auto* canvases = engine_.services().Get<CanvasSystem>();
  Graphic* hit = canvases ? canvases->Raycast(at) : nullptr;
  // The hit may be the button or anything inside it, such as its label, since the raycast returns
  // the graphic on top.
  if (!hit || !Within(hit->gameObject(), button->gameObject())) {
    Fail("the button \"" + step.name + "\" is covered" +
         (hit ? " by " + hit->gameObject().name() + " of " + Canvas::RootOf(hit->gameObject())->gameObject().name()
              : std::string()));
    return;
  }
  Input* input = engine_.services().Get<Input>();
  // All the pairs are pushed before the frame runs, so a repeated press arrives within that one
  // frame.
  for (int i = 0; i < step.presses; ++i) {
    input->Push(InputEvent::Down(0, at));
    input->Push(InputEvent::Up(0, at));
  }
}

// Each call pushes one frame's worth. Begin makes the first call with dragFrame_ 0 for the press,
// counts 1 to 10 move by a tenth of the way each, and 11 releases at the end point: twelve frames
// in all.
void UiScriptRunner::Drag(const UiStep& step) {
  Input* input = engine_.services().Get<Input>();
  if (!input) return;
  Vector2 from = ToScreen(step.from), to = ToScreen(step.to);
  if (dragFrame_ == 0)
    input->Push(InputEvent::Down(1, from));
  else if (dragFrame_ <= kDragFrames)
    input->Push(InputEvent::Move(1, Vector2::Lerp(from, to, float(dragFrame_) / kDragFrames)));
  else
    input->Push(InputEvent::Up(1, to));
  ++dragFrame_;
}

void UiScriptRunner::AfterFrame(float dt) {
  if (done() || !started_) return;
  const UiStep& step = steps_[next_];
  bool finished = true;
  if (step.kind == UiStep::Kind::Wait) {
    waited_ += dt;
    // The small allowance absorbs rounding in the summed frame times, which could otherwise cost
    // one more frame.
    finished = waited_ + 1e-4f >= step.seconds;
  } else if (step.kind == UiStep::Kind::Drag) {
    // The release raises dragFrame_ from 11 to 12, so this first holds after the frame that
    // received it.
    finished = dragFrame_ > kDragFrames + 1;
  } else if (step.kind == UiStep::Kind::Await) {
    waited_ += dt;
    // Looked at before the limit, so a button that becomes pressable on the very last frame still
    // counts, and a limit of 0 gives one look.
    finished = Pressable(step.name);
    if (!finished && waited_ >= step.seconds) {
      Fail("the button \"" + step.name + "\" could not be pressed within " + std::to_string(int(step.seconds)) + " s");
      return;
    }
  } else {
    // What a press opens gets a frame to start before the next step looks for buttons.
    finished = ++settleFrames_ >= 2;
  }
  if (!finished) return;
  // Clearing started_ and moving next_ together lets the next BeforeFrame begin the following
  // step, so no two steps start in one frame.
  settleFrames_ = 0;
  started_ = false;
  ++next_;
}

// `why` must not be null, as each failure writes to it. The first match ends the search: if it is
// disabled the call fails, even when a canvas below has an enabled button of the same name.
Button* UiScriptRunner::FindButton(const std::string& name, std::string* why) const {
  auto* canvases = engine_.services().Get<CanvasSystem>();
  if (!canvases) {
    *why = "the game has no screens";
    return nullptr;
  }
  Button* found = nullptr;
  // Top-most first: a dialog's button wins over one of the screen below it.
  std::vector<Canvas*> order = canvases->CanvasesInDrawOrder();
  for (auto it = order.rbegin(); it != order.rend() && !found; ++it)
    for (Button* b : (*it)->gameObject().GetComponentsInChildren<Button>())
      if (b->isActiveAndEnabled() && (b->gameObject().name() == name || ShowsText(*b, name))) {
        found = b;
        break;
      }
  if (!found) {
    *why = "no button \"" + name + "\" is shown";
    return nullptr;
  }
  if (!found->interactable()) {
    *why = "the button \"" + name + "\" is disabled";
    return nullptr;
  }
  return found;
}

// Script points count down from the top and the input counts up from the bottom: at a height of
// 1080, y 100 becomes 980.
Vector2 UiScriptRunner::ToScreen(Vector2 p) const {
  Input* input = engine_.services().Get<Input>();
  float height = input ? float(input->screenHeight()) : 0.0f;
  return {p.x, height - p.y};
}

void UiScriptRunner::Fail(const std::string& why) {
  failed_ = true;
  std::string names;
  for (const auto& screen : ScreenReporter::Shown(engine_)) names += (names.empty() ? "" : ", ") + screen.name;
  // Steps are numbered from 1 in the message, and the step is left out once next_ is past the last
  // one.
  std::string step =
      next_ < steps_.size() ? " at step " + std::to_string(next_ + 1) + " \"" + steps_[next_].text + "\"" : "";
  errors_ << "discduel: --ui" << step << ": " << why << "; screens shown: " << (names.empty() ? "none" : names) << "\n";
}

}  // namespace dd
