#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Rect.h"

namespace dd {

class RectTransform;

// Keeps bars clear of notches and rounded corners: each element's upper edge is
// inset by the safe area's top margin and its lower edge by the bottom margin.
class UISafeAreaController : public Component {
 public:
  struct Offset {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const Offset&) const = default;
  };
  struct Element {
    Ref<RectTransform> transform;
  };

  Ref<RectTransform> view;
  std::vector<Element> elements;

  // The margins of `safeArea` (screen pixels) in the view's local units.
  Offset OffsetFor(Rect safeArea) const;
  // Applies the screen's safe area when the margins it gives changed since the last
  // time: the safe area moved, or the view did (raised above the banner, or back).
  void Refresh();

 protected:
  void Start() override;
  void Update() override { Refresh(); }

 private:
  Offset lastOffset_;
  bool applied_ = false;
};

}  // namespace dd
