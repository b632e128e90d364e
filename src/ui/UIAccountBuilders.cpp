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

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};

// A question over everything: the backdrop takes every press, the panel carries the
// title pill, a wrapped body and two buttons (go on left, back out right).
template <class Overlay>
Overlay& BuildQuestionOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme, const char* name,
                              const char* confirmName) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, name, Overlay::kSortingOrder);
  auto& overlay = canvas.AddComponent<Overlay>();
  ui.Overlay(canvas.transform());
  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, {600, 520});
  Transform& p = panel.transform();
  overlay.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  overlay.content = &ui.Label(p, "Content", kCenter, {0, 40}, {520, 240}, theme.bodySize, theme.text);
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

LinkingViews BuildLinkingViews(Engine& engine, Transform& slot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  LinkingViews views;

  RectTransform& logInBox = ui.Stretch(slot, "LogInView");
  auto& logIn = logInBox.gameObject().AddComponent<UILogInView>();
  logIn.background = &logInBox.gameObject();
  Text& message = ui.Label(logInBox.transform(), "Message", kTop, {0, -80}, {600, 140}, theme.bodySize, theme.text);
  message.horizontalOverflow = Text::HorizontalWrap::Wrap;
  logIn.message = &message;
  logIn.facebookButton =
      &ui.TextButton(logInBox.transform(), "Facebook", kBottom, {-150, 70}, {280, 96}, theme.secondary, theme.text);
  logIn.googleButton =
      &ui.TextButton(logInBox.transform(), "Google", kBottom, {150, 70}, {280, 96}, theme.danger, theme.text);
  logIn.facebookButton->SetParams("Facebook");
  logIn.googleButton->SetParams("Google");
  logInBox.gameObject().SetActive(false);
  views.logIn = &logIn;

  RectTransform& logOutBox = ui.Stretch(slot, "LogOutView");
  auto& logOut = logOutBox.gameObject().AddComponent<UILogOutView>();
  logOut.background = &logOutBox.gameObject();
  logOut.defaultPicture = theme.circle;
  Image& picture =
      ui.Picture(logOutBox.transform(), "Picture", kLeft, {110, 40}, {160, 160}, theme.circle, Color::white());
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  logOut.picture = &picture;
  Image& badge = ui.Picture(picture.transform(), "Kind", {1, 0}, {-12, 12}, {52, 52}, theme.circle, theme.secondary);
  badge.raycastTarget = false;
  logOut.kindBadge = &badge;
  logOut.kindLabel = &ui.Label(badge.transform(), "Letter", kCenter, {0, 0}, {52, 52}, 30, theme.text,
                               Text::Anchor::MiddleCenter, true);
  logOut.nameLabel = &ui.Label(logOutBox.transform(), "Name", kLeft, {430, 40}, {380, 80}, theme.bodySize, theme.text,
                               Text::Anchor::MiddleLeft, true);
  logOut.logOutButton =
      &ui.TextButton(logOutBox.transform(), "LogOut", kBottom, {0, 70}, {300, 96}, theme.danger, theme.dangerText);
  logOutBox.gameObject().SetActive(false);
  views.logOut = &logOut;
  return views;
}

UIAccountScreen& BuildAccountScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "AccountScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UIAccountScreen>();
  UIBuilder::Host(screen, uiRoot);
  ui.Overlay(canvas.transform());
  RectTransform& panel = ui.Panel(canvas.transform(), "Panel", kCenter, {0, 0}, {680, 640});
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  RectTransform& slot = ui.Rect(p, "Linking", kCenter, {0, 40}, {640, 360});
  LinkingViews views = BuildLinkingViews(engine, slot.transform(), theme);
  screen.logInView = views.logIn;
  screen.logOutView = views.logOut;
  screen.backButton = &ui.TextButton(p, "BackButton", kBottom, {0, 92}, {300, 96}, theme.primary, theme.primaryText);
  return screen;
}

}  // namespace dd
