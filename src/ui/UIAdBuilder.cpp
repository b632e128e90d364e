/*
 * Builds the advertisement's two object trees, the banner strip and the full-screen overlay, and
 * wires their parts into UIAdBanner and UIAdOverlay. The banner comes first because the overlay
 * keeps a reference to it. Both canvases come disabled from UIBuilder::Canvas, so nothing is drawn
 * until those components enable them. Sizes given to the banner and the creative are starting
 * values that the components replace at run time.
 */
#include "ui/UIAdBuilder.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIAdBanner.h"
#include "ui/UIAdOverlay.h"
#include "ui/UIBuilder.h"
#include "ui/UISafeAreaController.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};

// A pill hung by a top corner, so that a longer translation grows into the screen.
UIDynamicLabel CornerPill(UIBuilder& ui, Transform& parent, const char* name, Vector2 corner, Color fill,
                          Color textColor) {
  UIDynamicLabel pill = ui.Pill(parent, name, corner, {0, 0}, 72, ui.theme().bodySize - 4, fill, textColor, 56);
  if (RectTransform* rt = pill.transform.get()) {
    // With the pivot on the same corner as the anchor, the position is the gap between the two
    // corners: a right-hand pill stands 24 units in from the right and 24 down.
    rt->SetPivot(corner);
    rt->SetAnchoredPosition({corner.x > 0.5f ? -24.0f : 24.0f, -24.0f});
  }
  return pill;
}

// The banner's canvas reference stays unset, so Awake picks the canvas on the same object. Place
// later overwrites the anchors, pivot and size given here.
UIAdBanner& BuildBanner(UIBuilder& ui, Transform& uiRoot) {
  GameObject& canvas = ui.Canvas(uiRoot, "AdBanner", UIAdBanner::kSortingOrder);
  auto& banner = canvas.AddComponent<UIAdBanner>();
  RectTransform& box = ui.Rect(canvas.transform(), "Banner", kBottom, {0, 0}, {720, 112});
  auto& picture = box.gameObject().AddComponent<RawImage>();
  // A tap on the banner must not fall through to the table below it.
  picture.raycastTarget = true;
  banner.picture = &picture;
  return banner;
}

}  // namespace

UIAdOverlay& BuildAdOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIBuilder ui(engine, theme);
  UIAdBanner& banner = BuildBanner(ui, uiRoot);
  GameObject& canvas = ui.Canvas(uiRoot, "AdOverlay", UIAdOverlay::kSortingOrder);
  auto& overlay = canvas.AddComponent<UIAdOverlay>();
  overlay.banner = &banner;

  // Opaque and a press target over the whole screen: nothing below sees a press.
  Image& backdrop = ui.Overlay(canvas.transform());
  backdrop.color = Color{0.02f, 0.03f, 0.08f, 1.0f};

  // The backdrop hangs on the canvas and not in this frame, so it also covers the margins outside
  // the safe area. The frame is made after it and draws above it.
  RectTransform& frame = ui.SafeFrame(canvas);
  Transform& f = frame.transform();

  // The margins leave room for the rest: the pills end 96 units below the top (24 + 72), within
  // the 130, and the progress track reaches 209 above the bottom, within the 230.
  RectTransform& stage = ui.Stretch(f, "Stage", 32, 230, 32, 130);
  overlay.stage = &stage;
  RectTransform& picture = ui.Rect(stage.transform(), "Creative", kCenter, {0, 0}, {656, 900});
  auto& image = picture.gameObject().AddComponent<RawImage>();
  image.raycastTarget = false;
  overlay.creative = &image;

  overlay.title = CornerPill(ui, f, "Title", kTopLeft, theme.chip, theme.textDim);
  overlay.countdown = CornerPill(ui, f, "Countdown", kTopRight, theme.gold, theme.goldText);

  RectTransform& track = ui.Rect(f, "Progress", kBottom, {0, 200}, {560, 18});
  Image& well = track.gameObject().AddComponent<Image>();
  // Square ends: the fill is cut straight, and round ends would show it poking out.
  well.color = theme.well;
  well.raycastTarget = false;
  // The fill is as large as its track and fillAmount decides how much shows: 0.5 draws 280 of the
  // 560 units.
  Image& fill = ui.Picture(track.transform(), "Fill", kCenter, {0, 0}, {560, 18}, nullptr, theme.gold);
  fill.type = Image::Type::Filled;
  fill.fillMethod = Image::FillMethod::Horizontal;
  fill.fillAmount = 0.0f;
  fill.raycastTarget = false;
  overlay.progressTrack = &track;
  overlay.progress = &fill;

  // Skip and Close share one place, from 52 to 148 units above the bottom and so clear of the
  // track. Refresh shows each according to the provider's state.
  auto& skip = ui.TextButton(f, "Skip", kBottom, {0, 100}, {320, 96}, theme.secondary, theme.secondaryText);
  auto& close = ui.TextButton(f, "Close", kBottom, {0, 100}, {320, 96}, theme.primary, theme.primaryText);
  overlay.skipButton = &skip;
  overlay.closeButton = &close;
  return overlay;
}

}  // namespace dd
