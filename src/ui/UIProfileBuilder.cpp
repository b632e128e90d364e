#include "ui/UIProfileBuilder.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIBuilder.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIProfileScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};

// Upright: the preview under the header, the price and the button under it, the
// linking slot and the way back at the bottom. Sideways: the preview on the left,
// the rest in a column on the right.
constexpr Vector2 kPortraitPanel{620, 940};
constexpr Vector2 kLandscapePanel{1120, 600};
constexpr float kPreview = 400;

}  // namespace

UIProfileScreen& BuildProfileScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  GameObject& canvas = ui.Canvas(uiRoot, "ProfileScreen", UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<UIProfileScreen>();
  UIBuilder::Host(screen, uiRoot);
  RectTransform& frame = ui.SafeFrame(canvas);
  auto& layout = canvas.AddComponent<UIOrientationLayout>();

  // Below the player panel, which shows the coins the skins cost.
  // Kept clear of it with the banner's strip taken off the bottom too.
  RectTransform& panel = ui.Panel(frame.transform(), "Panel", kCenter, {0, -100}, kPortraitPanel);
  layout.AddLandscape(panel, {0, -90}, kLandscapePanel);
  Transform& p = panel.transform();
  screen.header = ui.Pill(p, "Header", kTop, {0, 0}, 88, theme.titleSize - 8, theme.gold, theme.goldText, 80);
  layout.AddLabel(screen.header);

  // The preview in a dark well, between the arrows that browse the skins.
  UIProfileScreen::UISkinView& skins = screen.skinView;
  skins.iconSize = 480;
  Image& well =
      ui.Picture(p, "PreviewWell", kTop, {0, -310}, {kPreview + 20, kPreview + 20}, theme.rounded, theme.well);
  well.type = Image::Type::Sliced;
  well.raycastTarget = false;
  layout.AddLandscape(well.rectTransform(), {-250, -320});
  GameObject& pictureObject = engine.CreateGameObject("Preview", &well.transform());
  RectTransform& pictureRect = RectTransform::Ensure(pictureObject);
  pictureRect.SetAnchors(kCenter, kCenter);
  pictureRect.SetSizeDelta({kPreview, kPreview});
  auto& picture = pictureObject.AddComponent<RawImage>();
  picture.raycastTarget = false;
  skins.image = &picture;

  UICustomButton& left =
      ui.IconButton(p, "LeftButton", kTop, {-250, -310}, 96, theme.secondary, theme.arrow, theme.secondaryText, 180);
  UICustomButton& right =
      ui.IconButton(p, "RightButton", kTop, {250, -310}, 96, theme.secondary, theme.arrow, theme.secondaryText, 0);
  layout.AddLandscape(RectTransform::Ensure(left.gameObject()), {-500, -320});
  layout.AddLandscape(RectTransform::Ensure(right.gameObject()), {0, -320});
  skins.leftButton = &left;
  skins.rightButton = &right;

  // The price: a coin and the number, over the unlock button.
  skins.price = ui.Pill(p, "Price", kTop, {0, -565}, 72, theme.bodySize, theme.chip, theme.text, 100);
  if (Text* t = skins.price.label.get()) {
    RectTransform& rt = t->rectTransform();
    rt.SetAnchoredPosition({22, rt.anchoredPosition().y});
  }
  Image& coin =
      ui.Picture(skins.price.background->transform(), "Coin", kLeft, {36, 0}, {48, 48}, theme.coin, Color::white());
  coin.raycastTarget = false;
  layout.AddLandscape(RectTransform::Ensure(*skins.price.background), {280, -200});

  auto& unlock = ui.TextButton(p, "UnlockButton", kTop, {0, -660}, {360, 100}, theme.gold, theme.goldText);
  auto& select = ui.TextButton(p, "SelectButton", kTop, {0, -660}, {360, 100}, theme.primary, theme.primaryText);
  layout.AddLandscape(RectTransform::Ensure(unlock.gameObject()), {280, -300});
  layout.AddLandscape(RectTransform::Ensure(select.gameObject()), {280, -300});
  skins.unlockButton = &unlock;
  skins.selectButton = &select;

  // The account linking's place: its log-in and log-out views hang here once the game
  // links accounts; until then the slot stays hidden and takes no presses.
  UIProfileScreen::UILinkingView& linking = screen.linkingView;
  RectTransform& slot = ui.Rect(p, "LinkingView", kTop, {0, -765}, {560, 80});
  layout.AddLandscape(slot, {280, -410});
  linking.background = &slot.gameObject();
  linking.logInView.background = &ui.Stretch(slot.transform(), "LogInView").gameObject();
  linking.logOutView.background = &ui.Stretch(slot.transform(), "LogOutView").gameObject();
  linking.SetVisible(false);

  auto& back = ui.TextButton(p, "BackButton", kBottom, {0, 80}, {300, 96}, theme.danger, theme.dangerText);
  layout.AddLandscape(RectTransform::Ensure(back.gameObject()), {280, 80});
  screen.backButton = &back;
  return screen;
}

}  // namespace dd
