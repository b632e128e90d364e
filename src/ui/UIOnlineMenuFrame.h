#pragma once
#include <string>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"
#include "ui/UIBuilder.h"
#include "ui/UIOrientationLayout.h"
#include "ui/UIScreenBuilders.h"

namespace dd {

// Builders' use only. The frame every online menu stands in: a canvas on the stack, clear of notches, with
// a panel under the player panel that turns sideways with the screen, and the header.
template <class Screen>
struct MenuFrame {
  Screen& screen;
  UIOrientationLayout& layout;
  RectTransform& panel;
};

template <class Screen>
MenuFrame<Screen> MenuFrameOf(UIBuilder& ui, Transform& uiRoot, const std::string& name, Vector2 portrait,
                              Vector2 landscape, float portraitY = -40, float landscapeY = -70) {
  const UiTheme& theme = ui.theme();
  GameObject& canvas = ui.Canvas(uiRoot, name, UISortOrder::kScreen);
  auto& screen = canvas.AddComponent<Screen>();
  UIBuilder::Host(screen, uiRoot);
  RectTransform& frame = ui.SafeFrame(canvas);
  auto& layout = canvas.AddComponent<UIOrientationLayout>();
  RectTransform& panel = ui.Panel(frame.transform(), "Panel", Vector2{0.5f, 0.5f}, {0, portraitY}, portrait);
  layout.AddLandscape(panel, {0, landscapeY}, landscape);
  screen.header = ui.Pill(panel.transform(), "Header", Vector2{0.5f, 1.0f}, {0, 0}, 88, theme.titleSize - 8, theme.gold,
                          theme.goldText, 80);
  layout.AddLabel(screen.header);
  return {screen, layout, panel};
}

}  // namespace dd
