// Object trees of the shared question, message, working and banner screens.
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIBuilder.h"
#include "ui/UIConfirmDialog.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UIExtraSpinDialog.h"
#include "ui/UIMessageDialog.h"
#include "ui/UINavigationController.h"
#include "ui/UINotificationScreen.h"
#include "ui/UIProcessingScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITextButton.h"

namespace dd {

namespace {

// Anchors as fractions of the parent, with y running upwards: 1 is the top edge and 0 the bottom.
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};

// The parts every question and message shares: a dimmed backdrop, a panel, a title
// pill over its top edge and a wrapped body text.
struct QuestionParts {
  Transform* panel = nullptr;
  UIDynamicLabel header;
  Text* content = nullptr;
};

// Builds the shared parts on an existing canvas, backdrop first and panel after it, so that the
// panel lies over the dimming. The title, the text and later the buttons are children of the panel
// and move with it.
QuestionParts Question(UIBuilder& ui, GameObject& canvas, Vector2 size) {
  const UiTheme& theme = ui.theme();
  ui.Overlay(canvas.transform());
  QuestionParts parts;
  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, size);
  parts.panel = &panel.transform();
  parts.header =
      ui.Pill(panel.transform(), "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  // The text box leaves 80 units of width and 260 of height for margins, title and buttons: a 600
  // by 480 panel gives 520 by 220. It sits 30 above the centre because the buttons take the lower
  // part.
  auto& content = ui.Label(panel.transform(), "Content", kCenter, {0, 30}, {size.x - 80, size.y - 260}, theme.bodySize,
                           theme.text, Text::Anchor::MiddleCenter);
  content.lineSpacing = 1.1f;
  parts.content = &content;
  return parts;
}

void YesNo(UIBuilder& ui, Transform& panel, Ref<UICustomButton>& yes, Ref<UICustomButton>& no) {
  const UiTheme& theme = ui.theme();
  // The button centres are 248 apart and each button is 220 wide, which leaves a gap of 28 around
  // the panel's middle line.
  yes = &ui.TextButton(panel, "Yes", kBottom, {-124, 92}, {220, 92}, theme.primary, theme.primaryText);
  no = &ui.TextButton(panel, "No", kBottom, {124, 92}, {220, 92}, theme.danger, theme.dangerText);
}

// A question on its own canvas (on the screen stack when `hosted`) with a yes and a no.
template <class T>
T& YesNoQuestion(Engine& engine, Transform& uiRoot, const UiTheme& theme, const char* name, int sortingOrder,
                 bool hosted, Vector2 size, Ref<UICustomButton> T::*yes, Ref<UICustomButton> T::*no) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, name, sortingOrder);
  auto& question = canvas.AddComponent<T>();
  if (hosted) UIBuilder::Host(question, uiRoot);
  QuestionParts parts = Question(ui, canvas, size);
  question.header = parts.header;
  question.content = parts.content;
  // The button references must be filled before the component's Start runs: UIExtraSpinDialog, for
  // one, subscribes to them there and skips a button that is null.
  YesNo(ui, *parts.panel, question.*yes, question.*no);
  return question;
}

}  // namespace

UIConfirmDialog& BuildConfirmDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  // Not hosted on the screen stack, and sorted with kDialog instead of the kScreen that the hosted
  // questions use.
  return YesNoQuestion<UIConfirmDialog>(engine, uiRoot, theme, "ConfirmDialog", UISortOrder::kDialog, false, {600, 480},
                                        &UIConfirmDialog::confirmButton, &UIConfirmDialog::cancelButton);
}

UIConfirmScreen& BuildConfirmScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  return YesNoQuestion<UIConfirmScreen>(engine, uiRoot, theme, "ConfirmScreen", UISortOrder::kScreen, true, {600, 480},
                                        &UIConfirmScreen::confirmButton, &UIConfirmScreen::cancelButton);
}

UIExtraSpinDialog& BuildExtraSpinDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  // `backButton` takes the part of the no, so the back key and the No button give the same answer.
  // The panel is larger than the other questions', which gives the text a box of 540 by 280.
  return YesNoQuestion<UIExtraSpinDialog>(engine, uiRoot, theme, "ExtraSpinDialog", UISortOrder::kScreen, true,
                                          {620, 540}, &UIExtraSpinDialog::okayButton, &UIExtraSpinDialog::backButton);
}

UIMessageDialog& BuildMessageDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "MessageDialog", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UIMessageDialog>();
  UIBuilder::Host(screen, uiRoot);
  QuestionParts parts = Question(ui, canvas, {600, 480});
  screen.header = parts.header;
  screen.content.label = parts.content;
  // A message has a single answer, so its one button is centred and wider than those of a yes and
  // no pair.
  screen.button = &ui.TextButton(*parts.panel, "Okay", kBottom, {0, 92}, {260, 92}, theme.primary, theme.primaryText);
  return screen;
}

UIProcessingScreen& BuildProcessingScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "ProcessingScreen", UISortOrder::kProcessing);
  auto& screen = canvas.AddComponent<UIProcessingScreen>();
  UIBuilder::Host(screen, uiRoot);
  ui.Overlay(canvas.transform());
  Image& ring = ui.Picture(canvas.transform(), "Ring", kCenter, {0, 90}, {120, 120}, theme.ring, theme.gold);
  ring.type = Image::Type::Filled;
  ring.fillOrigin = int(Image::Origin360::Top);
  // Seven tenths of the circle, about 252 degrees; the gap is what makes the turning visible, as a
  // full ring would look still.
  ring.fillAmount = 0.7f;
  // The ring is only a picture and must not catch touches.
  ring.raycastTarget = false;
  screen.spinner = &ring.rectTransform();
  screen.label = ui.Pill(canvas.transform(), "Label", kCenter, {0, -40}, 84, theme.bodySize, theme.chip, theme.text);
  return screen;
}

UINotificationScreen& BuildNotificationScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "NotificationScreen", UISortOrder::kNotification);
  auto& banner = canvas.AddComponent<UINotificationScreen>();
  banner.canvas = canvas.GetComponent<Canvas>();
  banner.label = ui.Pill(canvas.transform(), "Banner", kTop, {0, -170}, 88, theme.bodySize, theme.chip, theme.text, 72);
  // Hung by its top edge, just under the menu button: a banner that wraps grows
  // downwards, over the table, not up over the button.
  if (RectTransform* rt = banner.label.transform.get()) {
    // Moving the pivot from the centre to the top edge needs a new position to keep the pill in
    // place: centred at -170 with a height of 88, its top edge is at -170 + 44 = -126.
    rt->SetPivot({0.5f, 1.0f});
    rt->SetAnchoredPosition({0, -126});
  }
  if (Text* t = banner.label.label.get()) {
    auto& o = t->gameObject().AddComponent<Outline>();
    o.effectColor = theme.textOutline;
  }
  // Called last, when the canvas, the label and the outline are in place.
  banner.Init();
  return banner;
}

}  // namespace dd
