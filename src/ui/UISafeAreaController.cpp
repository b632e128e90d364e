/*
 * Turns the screen's safe area into margins in the view's units and insets the elements' top and
 * bottom edges by them, rechecking every frame.
 */
#include "ui/UISafeAreaController.h"

#include <algorithm>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd {

void UISafeAreaController::Start() {
  if (!view) {
    engine().log().Warning("View not initiated!");
    // Disabled so that Update does not keep running without a view.
    SetEnabled(false);
    return;
  }
  Refresh();
}

UISafeAreaController::Offset UISafeAreaController::OffsetFor(Rect safeArea) const {
  RectTransform* v = view.get();
  if (!v) return {};
  Vector2 min, max;
  v->ScreenPointToLocalPoint({safeArea.xMin(), safeArea.yMin()}, &min);
  v->ScreenPointToLocalPoint({safeArea.xMax(), safeArea.yMax()}, &max);
  Vector2 s = v->size();
  // A view already clear of an edge (raised above the banner) needs no margin there.
  auto clear = [](float margin) { return std::max(0.0f, margin); };
  // Local points are measured from the view's centre. In a view 2000 high, a safe area from -960
  // to 920 gives bottom 40 and top 80.
  return {clear(min.x + s.x / 2), clear(min.y + s.y / 2), clear(s.x / 2 - max.x), clear(s.y / 2 - max.y)};
}

void UISafeAreaController::Refresh() {
  const Input* input = engine().services().Get<Input>();
  if (!input || !view || input->screenWidth() <= 0 || input->screenHeight() <= 0) return;
  Offset o = OffsetFor(input->safeArea());
  // applied_ lets the first pass through even when all margins are 0 and so equal the default
  // lastOffset_.
  if (applied_ && o == lastOffset_) return;
  for (Element& e : elements)
    if (RectTransform* rt = e.transform.get()) {
      rt->SetOffsetMax({rt->offsetMax().x, -o.top});
      rt->SetOffsetMin({rt->offsetMin().x, o.bottom});
    }
  lastOffset_ = o;
  applied_ = true;
}

}  // namespace dd
