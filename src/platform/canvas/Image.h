#pragma once
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Sprite.h"

namespace dd {

// A sprite (or plain colour) filling its rectangle: stretched, nine-sliced (corners
// keep their size, edges and centre stretch) or filled part way (bars, radial timers).
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Where a radial fill starts.
  enum class Origin360 { Bottom, Right, Top, Left };

  SpritePtr sprite;
  // Shown instead of `sprite` while set (a button's state sprite).
  SpritePtr overrideSprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: an Origin360.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Clamped to [0, 1] when drawn.
  float fillAmount = 1.0f;
  bool preserveAspect = false;
  // Sprite pixels per canvas unit for nine-slice borders.
  float pixelsPerUnitMultiplier = 1.0f;
  bool fillCenter = true;

  SpritePtr activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

 protected:
  void Populate(UiMeshBuilder& out) override;

 private:
  void PopulateSimple(UiMeshBuilder& out, const Sprite* s, Rect r) const;
  void PopulateSliced(UiMeshBuilder& out, const Sprite& s, Rect r) const;
  void PopulateLinearFill(UiMeshBuilder& out, const Sprite* s, Rect r, float amount) const;
  void PopulateRadialFill(UiMeshBuilder& out, const Sprite* s, Rect r, float amount) const;
  Rect Fitted(const Sprite* s, Rect r) const;
};

}  // namespace dd
