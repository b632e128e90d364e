// Object trees of the account question, the share offer and the profile's linking views.
#include "ui/UIAccountBuilders.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UIAccountScreen.h"
#include "ui/UIBuilder.h"
#include "ui/UIConsentOverlay.h"
#include "ui/UILogInView.h"
#include "ui/UILogOutView.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIShareOverlay.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

// Anchor points as fractions of the parent's size, with y growing upward; the positions passed
// along with them are offsets from that point.
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};
constexpr Vector2 kRight{1.0f, 0.5f};

// A question over everything: the backdrop takes every press, the panel carries the
// title pill, a wrapped body and two buttons (go on left, back out right).
template <class Overlay>
Overlay& BuildQuestionOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme, const char* name,
                              const char* confirmName) {
  // Overlay has to provide kSortingOrder and the members header, content, confirmButton and
  // cancelButton; the template asks nothing more of the two question types.
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, name, Overlay::kSortingOrder);
  auto& overlay = canvas.AddComponent<Overlay>();
  ui.Overlay(canvas.transform());
  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, {600, 520});
  Transform& p = panel.transform();
  overlay.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  overlay.content = &ui.Label(p, "Content", kCenter, {0, 40}, {520, 240}, theme.bodySize, theme.text);
  // Centres at -124 and 124 with a width of 220 leave 28 units between the two buttons, and their
  // tops stay 42 units below the body's box.
  overlay.confirmButton =
      &ui.TextButton(p, confirmName, kBottom, {-124, 92}, {220, 92}, theme.primary, theme.primaryText);
  overlay.cancelButton = &ui.TextButton(p, "Cancel", kBottom, {124, 92}, {220, 92}, theme.danger, theme.dangerText);
  return overlay;
}

}  // namespace

UIConsentOverlay& BuildConsentOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  return BuildQuestionOverlay<UIConsentOverlay>(engine, uiRoot, theme, "ConsentOverlay", "Allow");
}

UIShareOverlay& BuildShareOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  return BuildQuestionOverlay<UIShareOverlay>(engine, uiRoot, theme, "ShareOverlay", "Copy");
}

UILogInView& BuildLogInView(Engine& engine, GameObject& box, Vector2 size, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  auto& logIn = box.AddComponent<UILogInView>();
  logIn.background = &box;
  // Each button gets half the strip less 8, which keeps 16 units free in the middle: a width of
  // 600 gives two buttons of 292.
  const float half = size.x / 2 - 8;
  logIn.facebookButton =
      &ui.TextButton(box.transform(), "Facebook", kLeft, {half / 2, 0}, {half, size.y}, theme.secondary, theme.text);
  logIn.googleButton =
      &ui.TextButton(box.transform(), "Google", kRight, {-half / 2, 0}, {half, size.y}, theme.danger, theme.text);
  logIn.facebookButton->SetParams("Facebook");
  logIn.googleButton->SetParams("Google");
  return logIn;
}

UILogOutView& BuildLogOutView(Engine& engine, GameObject& box, Vector2 size, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  auto& logOut = box.AddComponent<UILogOutView>();
  logOut.background = &box;
  logOut.defaultPicture = theme.circle;
  // The row is a square picture, the name and the button, with 12 units on either side of the
  // name. A strip of 600 x 96 gives widths of 96, 252 and 228. The name gets what is left over, so
  // the strip must be wider than its height, the button and 24 together.
  const float side = size.y, button = size.x * 0.38f, name = size.x - side - button - 24;
  Image& picture =
      ui.Picture(box.transform(), "Picture", kLeft, {side / 2, 0}, {side, side}, theme.circle, Color::white());
  // A picture that is not square keeps its proportions inside the square slot.
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  logOut.picture = &picture;
  const float badge = side * 0.4f;
  // Anchored at the picture's lower right corner and moved inward by a quarter of its own size, so
  // a quarter of the badge stands out past the edges: 9.6 of 38.4 units for a picture of 96.
  Image& kind = ui.Picture(picture.transform(), "Kind", {1, 0}, {-badge / 4, badge / 4}, {badge, badge}, theme.circle,
                           theme.secondary);
  kind.raycastTarget = false;
  logOut.kindBadge = &kind;
  logOut.kindLabel = &ui.Label(kind.transform(), "Letter", kCenter, {0, 0}, {badge, badge}, int(badge * 0.7f),
                               theme.text, Text::Anchor::MiddleCenter, true);
  logOut.nameLabel = &ui.Label(box.transform(), "Name", kLeft, {side + 12 + name / 2, 0}, {name, side}, theme.bodySize,
                               theme.text, Text::Anchor::MiddleLeft, true);
  logOut.logOutButton = &ui.TextButton(box.transform(), "LogOut", kRight, {-button / 2, 0}, {button, size.y},
                                       theme.danger, theme.dangerText);
  return logOut;
}

UIAccountScreen& BuildAccountScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "AccountScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UIAccountScreen>();
  // Puts the screen on the stack of uiRoot; the two question overlays are built without this step.
  UIBuilder::Host(screen, uiRoot);
  ui.Overlay(canvas.transform());
  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, {680, 640});
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  Text& message = ui.Label(p, "Message", kTop, {0, -170}, {600, 140}, theme.bodySize, theme.text);
  // Both views take this one strip in the same place, and their builders compute the layout from
  // the size passed in, so box and argument have to agree.
  constexpr Vector2 kStrip{600, 96};
  RectTransform& logInBox = ui.Rect(p, "LogInView", kCenter, {0, -10}, kStrip);
  RectTransform& logOutBox = ui.Rect(p, "LogOutView", kCenter, {0, -10}, kStrip);
  screen.logInView = &BuildLogInView(engine, logInBox.gameObject(), kStrip, theme);
  // The message sits on the panel, outside the login box, so hiding the box would leave it
  // showing. The view keeps a reference to it and UIAccountScreen switches it separately.
  screen.logInView->message = &message;
  screen.logOutView = &BuildLogOutView(engine, logOutBox.gameObject(), kStrip, theme);
  // The two boxes overlap, so both start inactive until ShowLogIn or ShowLogOut brings one up.
  logInBox.gameObject().SetActive(false);
  logOutBox.gameObject().SetActive(false);
  screen.backButton = &ui.TextButton(p, "BackButton", kBottom, {0, 92}, {300, 96}, theme.primary, theme.primaryText);
  return screen;
}

}  // namespace dd
