#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"

namespace dd {

class Canvas;
class RawImage;
class RectTransform;
class Texture;

// The house banner: a picture along the bottom edge, inside the safe area. While it is
// up it keeps the strip from the screen's edge to its top for itself (the canvas
// system's bottom inset), so every other screen is laid out above it and no button
// ends up under it.
class UIAdBanner : public Component {
 public:
  // Above every screen and dialog, below the full-screen advertisement.
  static constexpr int kSortingOrder = 90;

  // None: the canvas on the banner's own object.
  Ref<Canvas> canvas;
  Ref<RawImage> picture;
  // The widest it is drawn (canvas units); the height follows the picture's shape.
  float width = 720.0f;
  float minHeight = 64.0f;
  float maxHeight = 160.0f;

  void Show(std::shared_ptr<const Texture> creative);
  void Hide();
  bool shown() const;
  // Screen pixels from the bottom edge to the banner's top; 0 while it is hidden.
  float reservedHeight() const { return reserved_; }

 protected:
  void Awake() override;
  void LateUpdate() override { Place(); }
  void OnDestroy() override;

 private:
  void Place();
  void Reserve(float pixels);

  float reserved_ = 0.0f;
};

}  // namespace dd
