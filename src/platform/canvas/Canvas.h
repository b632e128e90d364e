#pragma once
#include "platform/engine/Component.h"

namespace dd {

class RectTransform;

// The root of a UI tree: a screen, a dialog, a banner. Enabled canvases are drawn
// after the 3D scene in ascending sort order (later-created first among equals) and
// hit-tested in the reverse order, so a dialog with a higher order covers its screen.
// Inside one canvas, children draw in hierarchy order: later siblings on top.
//
// A root canvas covers the whole screen: its world space is screen pixels with the
// origin at the bottom left, and its rectangle is the screen in canvas units (see
// CanvasScaler). A canvas under another canvas only switches its subtree off and on.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay };

  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Whether the screen's reserved bottom strip (CanvasSystem::bottomInset, the banner)
  // is left out of this canvas. Only what draws the strip itself, or covers
  // everything, sets it.
  bool ignoresBottomInset = false;

  RectTransform& rectTransform() const;
  float scaleFactor() const { return scale_; }
  // No canvas above it in the hierarchy.
  bool isRootCanvas() const;
  // The root canvas this object draws in, or none.
  static Canvas* RootOf(const GameObject& object);

  // Called by the canvas system each frame: fits a root canvas to the screen above its
  // bottom `inset` (screen pixels; ignored when the canvas ignores insets). A 0 x 0
  // screen (minimised) changes nothing.
  void FitScreen(int width, int height, float inset = 0.0f);

 protected:
  void Awake() override;

 private:
  float scale_ = 1.0f;
};

}  // namespace dd
