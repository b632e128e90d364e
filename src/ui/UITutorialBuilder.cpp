#include "ui/UITutorialBuilder.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UIBuilder.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITextButton.h"
#include "ui/UITutorialScreen.h"

namespace dd {

namespace {
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
}  // namespace

UITutorialScreen& BuildTutorialScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "TutorialScreen", UISortOrder::kDialog);
  auto& screen = canvas.AddComponent<UITutorialScreen>();
  // Made first, so it draws under everything the frame holds.
  screen.backdrop = &ui.Overlay(canvas.transform()).gameObject();
  Transform& frame = ui.SafeFrame(canvas).transform();

  const Vector2 size{620, 600};
  RectTransform& panel = ui.Panel(frame, "InfoDialog", kCenter, {0, 0}, size);
  Transform& p = panel.transform();
  screen.infoDialog.background = &panel.gameObject();
  screen.infoDialog.header =
      ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  Text& content = ui.Label(p, "Content", kCenter, {0, 30}, {size.x - 80, size.y - 260}, theme.bodySize, theme.text,
                           Text::Anchor::MiddleCenter);
  content.lineSpacing = 1.1f;
  screen.infoDialog.content = &content;
  screen.infoDialog.doneButton =
      &ui.TextButton(p, "DoneButton", kBottom, {0, 92}, {320, 92}, theme.primary, theme.primaryText);
  screen.infoDialog.SetVisible(false);

  // Over the far end of the table upright, clear of the pull behind the player's checker;
  // sideways beside the table. Hung by its top edge, so a text that wraps grows down. It
  // takes no presses: the table under it stays the player's.
  screen.messageBar = ui.Pill(frame, "MessageBar", kTop, {0, 0}, 96, theme.bodySize, theme.chip, Color::white(), 64);
  if (RectTransform* rt = screen.messageBar.transform.get()) {
    rt->SetPivot({0.5f, 1.0f});
    rt->SetAnchoredPosition({0, -250});
    auto& layout = canvas.AddComponent<UIOrientationLayout>();
    layout.AddLandscape(*rt, {-560, -200});
    layout.AddLabel(screen.messageBar);
  }
  if (Text* t = screen.messageBar.label.get()) {
    t->raycastTarget = false;
    t->gameObject().AddComponent<Outline>().effectColor = theme.textOutline;
  }
  screen.messageBar.SetVisible(false);
  return screen;
}

}  // namespace dd
