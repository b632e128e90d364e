#pragma once
#include <string>

#include "platform/canvas/Text.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UiTheme.h"

namespace dd {

class Engine;
class GameObject;
class Image;
class RectTransform;
class Transform;
class UITextButton;
class UICustomButton;
class UIController;

// Builds the pieces every screen is made of, in the theme's look. Positions are
// anchored positions in canvas units against the given anchor of the parent.
class UIBuilder {
 public:
  UIBuilder(Engine& engine, const UiTheme& theme) : engine_(engine), theme_(theme) {}

  const UiTheme& theme() const { return theme_; }
  Engine& engine() const { return engine_; }

  // A root canvas (under `uiRoot`, a plain object) with the theme's scaler and the
  // aspect-driven match. Starts disabled: screens show themselves.
  GameObject& Canvas(Transform& uiRoot, const std::string& name, int sortingOrder);
  RectTransform& Rect(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
  // Stretched over the parent with the given insets (left, bottom, right, top).
  RectTransform& Stretch(Transform& parent, const std::string& name, float left = 0, float bottom = 0, float right = 0,
                         float top = 0);
  Image& Picture(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                 const SpritePtr& sprite, Color color);
  // A full-screen dim layer that swallows every press below it.
  Image& Overlay(Transform& parent);
  // The theme's gradient panel with a soft drop shadow and a thin rim.
  RectTransform& Panel(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
  Text& Label(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, int fontSize,
              Color color, Text::Anchor alignment = Text::Anchor::MiddleCenter, bool bold = false);
  // A rounded button with a bold label and a darker bottom lip.
  UITextButton& TextButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                           Color fill, Color textColor);
  // A rounded button with nothing on it yet, for buttons that lay out their own
  // texts; `T` is the button kind.
  template <class T>
  T& PlainButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                 Color fill);
  // A round button carrying an icon; `T` is the button kind.
  template <class T>
  T& RoundButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, float diameter,
                 Color fill);
  // A round button with an icon in its middle, turned by `degrees` (an arrow's way).
  UICustomButton& IconButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                             float diameter, Color fill, const SpritePtr& icon, Color iconColor, float degrees = 0);
  // A self-sizing pill behind a text (the background grows with the text's width).
  UIDynamicLabel Pill(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, float height,
                      int fontSize, Color fill, Color textColor, float padding = 56);
  // A frame stretched over `canvas` and kept clear of notches by the canvas's safe-area
  // controller: what a screen hangs in it never sits under a camera cut-out.
  RectTransform& SafeFrame(GameObject& canvas);
  // Puts `screen` on the navigation stack of `uiRoot`, when the root has one.
  static void Host(UIController& screen, Transform& uiRoot);

 private:
  GameObject& ButtonObject(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                           const SpritePtr& sprite, Color fill);
  GameObject& RoundButtonObject(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                float diameter, Color fill);
  Engine& engine_;
  const UiTheme& theme_;
};

}  // namespace dd

#include "platform/engine/GameObject.h"

namespace dd {

template <class T>
T& UIBuilder::PlainButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                          Color fill) {
  return ButtonObject(parent, name, anchor, position, size, theme_.rounded, fill).AddComponent<T>();
}

template <class T>
T& UIBuilder::RoundButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, float diameter,
                          Color fill) {
  return RoundButtonObject(parent, name, anchor, position, diameter, fill).AddComponent<T>();
}

}  // namespace dd
