/*
 * Creates UI objects in code with the theme's sprites, colours and sizes. Rect and Stretch make
 * the bare boxes, Picture and Label add a graphic to a box, and panels, buttons and pills are put
 * together from these and have their components linked. Creation order matters throughout, since
 * later siblings draw above earlier ones.
 */
#include "ui/UIBuilder.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Outline.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "ui/UIController.h"
#include "ui/UICustomButton.h"
#include "ui/UINavigationController.h"
#include "ui/UISafeAreaController.h"
#include "ui/UIScaleManager.h"
#include "ui/UITextButton.h"

namespace dd {

namespace {
constexpr Vector2 kMiddle{0.5f, 0.5f};
// Alpha is kept, so a darkened copy is as opaque as its source.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
}  // namespace

GameObject& UIBuilder::Canvas(Transform& uiRoot, const std::string& name, int sortingOrder) {
  GameObject& go = engine_.CreateGameObject(name, &uiRoot);
  // The namespace is needed because plain Canvas names this method here.
  auto& canvas = go.AddComponent<dd::Canvas>();
  canvas.sortingOrder = sortingOrder;
  auto& scaler = go.AddComponent<CanvasScaler>();
  scaler.referenceResolution = theme_.referenceResolution;
  go.AddComponent<UIScaleManager>().canvasScaler = &scaler;
  // Handed over disabled, so a half-built screen is not drawn; whoever shows it enables the
  // canvas.
  canvas.SetEnabled(false);
  return go;
}

// Both anchors sit on one point, so the size delta is the size itself and the position is the
// centre's offset from that point. Anchored to the bottom, a height of 100 at y 60 spans 10 to 110
// above the parent's edge.
RectTransform& UIBuilder::Rect(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                               Vector2 size) {
  GameObject& go = engine_.CreateGameObject(name, &parent);
  auto& rt = RectTransform::Ensure(go);
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return rt;
}

// Margins count inwards from each edge, hence the negated right and top. In a 720 by 1280 parent,
// margins of 32, 230, 32 and 130 leave 656 by 920; a negative margin reaches outside the parent.
RectTransform& UIBuilder::Stretch(Transform& parent, const std::string& name, float left, float bottom, float right,
                                  float top) {
  GameObject& go = engine_.CreateGameObject(name, &parent);
  auto& rt = RectTransform::Ensure(go);
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetOffsetMin({left, bottom});
  rt.SetOffsetMax({-right, -top});
  return rt;
}

Image& UIBuilder::Picture(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                          const SpritePtr& sprite, Color color) {
  RectTransform& rt = Rect(parent, name, anchor, position, size);
  auto& img = rt.gameObject().AddComponent<Image>();
  img.sprite = sprite;
  img.color = color;
  // Slicing keeps a bordered sprite's corners undistorted at any size.
  if (sprite && sprite->hasBorder()) img.type = Image::Type::Sliced;
  return img;
}

// Create it before the content it should lie behind.
Image& UIBuilder::Overlay(Transform& parent) {
  RectTransform& rt = Stretch(parent, "Overlay");
  auto& img = rt.gameObject().AddComponent<Image>();
  img.color = theme_.overlay;
  return img;
}

RectTransform& UIBuilder::Panel(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                Vector2 size) {
  // Shadow and face (with its rim) stretch with the container, so a resized panel keeps its look
  // and whatever is added to the container draws above both.
  RectTransform& box = Rect(parent, name, anchor, position, size);
  Transform& p = box.transform();
  auto layer = [&](const char* layerName, float l, float b, float r, float t, const SpritePtr& sprite,
                   Color c) -> Image& {
    auto& img = Stretch(p, layerName, l, b, r, t).gameObject().AddComponent<Image>();
    img.sprite = sprite;
    img.type = Image::Type::Sliced;
    img.color = c;
    img.raycastTarget = false;
    return img;
  };
  // The shadow sticks out 6 units at the sides and 16 below but starts 2 under the top edge, so it
  // seems to fall downwards. It is made first to lie behind the face.
  layer("Shadow", -6, -16, -6, 2, theme_.rounded, theme_.shadow);
  Image& face = layer("Face", 0, 0, 0, 0, theme_.panel, Color::white());
  // The layers ignore presses by default; the face takes them again, so a press on the panel stops
  // there while one on the shadow's edge does not.
  face.raycastTarget = true;
  auto& rim = face.gameObject().AddComponent<Outline>();
  rim.effectColor = theme_.panelRim;
  rim.effectDistance = {2, -2};
  return box;
}

Text& UIBuilder::Label(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                       int fontSize, Color color, Text::Anchor alignment, bool bold) {
  RectTransform& rt = Rect(parent, name, anchor, position, size);
  auto& text = rt.gameObject().AddComponent<Text>();
  text.fontSize = fontSize;
  text.color = color;
  text.alignment = alignment;
  text.bold = bold;
  // Text over a button must not catch the press meant for the button.
  text.raycastTarget = false;
  return text;
}

GameObject& UIBuilder::ButtonObject(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                    Vector2 size, const SpritePtr& sprite, Color fill) {
  // One object per button holding the lip (a darker copy a little lower that reads as
  // its thickness) and the face: showing or hiding the button takes both.
  RectTransform& box = Rect(parent, name, anchor, position, size);
  Transform& b = box.transform();
  // Made before the face so that just its lowest 7 units show. A fill channel of 0.5 becomes 0.3
  // here.
  Image& lip = Picture(b, "Lip", kMiddle, {0, -7}, size, sprite, Darker(fill, 0.6f));
  lip.raycastTarget = false;
  Image& face = Picture(b, "Face", kMiddle, {0, 0}, size, sprite, fill);
  auto& button = box.gameObject().AddComponent<Button>();
  // The state tints go to the face alone; the lip keeps its colour.
  button.targetGraphic = &face;
  button.colors.pressedColor = {0.85f, 0.85f, 0.85f, 1};
  button.colors.disabledColor = theme_.disabledTint;
  // Comes after the target and the colours, which are plain fields, so that the button starts out
  // with them applied.
  button.ApplyState();
  return box.gameObject();
}

UITextButton& UIBuilder::TextButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                    Vector2 size, Color fill, Color textColor) {
  GameObject& go = ButtonObject(parent, name, anchor, position, size, theme_.rounded, fill);
  // The shine covers the upper part: on a button 96 high the strip runs from about 50 to 90 above
  // the bottom.
  auto& shine = Stretch(go.transform(), "Shine", 8, size.y * 0.52f, 8, 6).gameObject().AddComponent<Image>();
  shine.sprite = theme_.rounded;
  shine.type = Image::Type::Sliced;
  shine.color = {1, 1, 1, 0.16f};
  shine.raycastTarget = false;
  Text& label = Label(go.transform(), "Label", kMiddle, {0, 2}, size - Vector2(24, 8), theme_.buttonSize, textColor,
                      Text::Anchor::MiddleCenter, true);
  auto& ui = go.AddComponent<UITextButton>();
  ui.label = &label;
  // The button's tint reaches the face and not the text, so the label gets its own normal and
  // disabled colours.
  ui.labelColors = UITextButton::LabelColors{textColor, theme_.disabledText};
  return ui;
}

UICustomButton& UIBuilder::IconButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                      float diameter, Color fill, const SpritePtr& icon, Color iconColor,
                                      float degrees) {
  auto& button = RoundButton<UICustomButton>(parent, name, anchor, position, diameter, fill);
  Image& picture =
      Picture(button.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {diameter * 0.5f, diameter * 0.5f}, icon, iconColor);
  picture.raycastTarget = false;
  // Only the icon turns; rotating the whole button would move the lip away from the bottom.
  if (degrees != 0) picture.transform().SetLocalRotation(Quaternion::Euler(0, 0, degrees));
  return button;
}

GameObject& UIBuilder::RoundButtonObject(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                         float diameter, Color fill) {
  return ButtonObject(parent, name, anchor, position, {diameter, diameter}, theme_.circle, fill);
}

UIDynamicLabel UIBuilder::Pill(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                               float height, int fontSize, Color fill, Color textColor, float padding) {
  // Three times the height is a starting width; the dynamicWidth setting below lets the pill
  // follow its text.
  Image& back = Picture(parent, name, anchor, position, {height * 3, height}, theme_.pill, fill);
  back.raycastTarget = false;
  // The text's box follows the pill, so a text that has to wrap wraps inside it.
  Text& text = Label(back.transform(), "Text", {0.5f, 0.5f}, {0, 1}, {height * 3, height}, fontSize, textColor,
                     Text::Anchor::MiddleCenter, true);
  text.rectTransform().SetAnchors({0, 0}, {1, 1});
  // With stretched anchors the size delta is the difference from the parent, so a padding of 56
  // makes the text box 28 narrower than the pill, 14 at each side.
  text.rectTransform().SetSizeDelta({-padding * 0.5f, 0});
  text.horizontalOverflow = Text::HorizontalWrap::Overflow;
  // The label is a value that refers to the pieces and not a component on them, so the caller has
  // to store it to change the text later.
  UIDynamicLabel label;
  label.background = &back.gameObject();
  label.transform = &back.rectTransform();
  label.dynamicWidth = {true, padding};
  label.label = &text;
  return label;
}

// The controller sits on the canvas and is given the frame to adjust. Content that must clear the
// screen's unsafe margins goes into the frame; a backdrop that should reach the edges goes on the
// canvas itself.
RectTransform& UIBuilder::SafeFrame(GameObject& canvas) {
  RectTransform& frame = Stretch(canvas.transform(), "SafeFrame");
  auto& safe = canvas.AddComponent<UISafeAreaController>();
  safe.view = &RectTransform::Ensure(canvas);
  safe.elements.push_back({&frame});
  return frame;
}

void UIBuilder::Host(UIController& screen, Transform& uiRoot) {
  // A root without a navigation controller is accepted and leaves the screen's reference as it
  // was.
  if (auto* nav = uiRoot.gameObject().GetComponent<UINavigationController>()) screen.rootControler = nav;
}

}  // namespace dd
