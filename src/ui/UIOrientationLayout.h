#pragma once
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace dd {

class RectTransform;
class UIDynamicLabel;

// Screens are drawn for a phone held upright; held sideways there is width to spare
// and too little height, so some parts stand side by side instead. This keeps, for
// each such part, where it goes in either orientation, and moves them all whenever
// the screen turns (a landscape screen is wider than it is tall).
class UIOrientationLayout : public Component {
 public:
  struct Placement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 position;
    // None: the size is the part's own business (a background that fits its text).
    std::optional<Vector2> size;
  };
  struct Element {
    Ref<RectTransform> transform;
    Placement portrait;
    Placement landscape;
  };

  // Where `rect` goes in landscape, at the same anchors as now; where it is now is its
  // portrait place. Applied at once when the screen is landscape already.
  void AddLandscape(RectTransform& rect, Vector2 position, std::optional<Vector2> size = std::nullopt);
  void Add(Element element);
  // A label that grows with its text, fitted again to the room it has once the screen
  // has turned. The label (a member of a screen on this object's tree) must outlive
  // this component's updates.
  void AddLabel(UIDynamicLabel& label) { labels_.push_back(&label); }

  const std::vector<Element>& elements() const { return elements_; }
  // Whether the landscape places are the ones applied.
  bool landscape() const { return landscape_; }

  static bool IsLandscape(int screenWidth, int screenHeight) { return screenWidth > screenHeight; }

 protected:
  void Awake() override { Refresh(true); }
  void Update() override { Refresh(false); }

 private:
  void Refresh(bool force);
  static void Apply(RectTransform& rect, const Placement& placement);

  std::vector<Element> elements_;
  std::vector<UIDynamicLabel*> labels_;
  bool landscape_ = false;
};

}  // namespace dd
