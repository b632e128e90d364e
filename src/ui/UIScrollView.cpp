/*
 * Drags and page changes both end in ScrollTo, which clamps the offset to Range and writes it to
 * the content's anchored position. That position is the scroll state itself, and its signs rely on
 * the top-left anchors set in Awake.
 */
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"

namespace dd {

void UIScrollView::Awake() {
  if (!viewport) viewport = &RectTransform::Ensure(gameObject());
  if (RectTransform* c = content.get()) {
    // Read before the anchors and pivot change and written back after, so the starting offset
    // survives both calls.
    Vector2 at = c->anchoredPosition();
    c->SetAnchors({0, 1}, {0, 1});
    c->SetPivot({0, 1});
    c->SetAnchoredPosition(at);
  }
}

float UIScrollView::ScaleFactor() const {
  Canvas* canvas = Canvas::RootOf(gameObject());
  float s = canvas ? canvas->scaleFactor() : 1.0f;
  return s > 0 ? s : 1.0f;
}

Vector2 UIScrollView::Range() const {
  RectTransform* c = content.get();
  RectTransform* v = viewport.get();
  if (!c || !v) return {};
  Vector2 extra = c->size() - v->size();
  return {std::max(0.0f, extra.x), std::max(0.0f, extra.y)};
}

Vector2 UIScrollView::offset() const {
  RectTransform* c = content.get();
  return c ? c->anchoredPosition() : Vector2{};
}

void UIScrollView::ScrollTo(Vector2 offset) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 range = Range();
  // Leftwards and upwards: the content's top left goes left of and above the viewport's.
  c->SetAnchoredPosition({horizontal ? std::clamp(offset.x, -range.x, 0.0f) : c->anchoredPosition().x,
                          vertical ? std::clamp(offset.y, 0.0f, range.y) : c->anchoredPosition().y});
}

void UIScrollView::OnBeginDrag(const PointerEventData&) { dragging_ = true; }

void UIScrollView::OnDrag(const PointerEventData& data) {
  if (!dragging_) return;
  // Pixels become canvas units: at scale 0.8, a 10 pixel drag moves the content 12.5 units.
  ScrollTo(offset() + data.delta * (1.0f / ScaleFactor()));
}

void UIScrollView::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
  // The check also keeps NearestPage from dividing by zero.
  if (pageSize > 0) SetPage(NearestPage());
}

int UIScrollView::pageCount() const {
  if (pageSize <= 0) return 1;
  float range = horizontal ? Range().x : Range().y;
  // The small subtraction stops a rounding error from adding a page.
  return 1 + static_cast<int>(std::ceil(range / pageSize - 1e-3f));
}

int UIScrollView::NearestPage() const {
  float along = horizontal ? -offset().x : offset().y;
  return std::clamp(static_cast<int>(std::lround(along / pageSize)), 0, pageCount() - 1);
}

void UIScrollView::SetPage(int page) {
  page = std::clamp(page, 0, pageCount() - 1);
  float along = page * pageSize;
  // The last page may be partial: range 500 with pages of 300 gives three pages, and page 2 asks
  // for 600 but stops at 500.
  ScrollTo(horizontal ? Vector2{-along, offset().y} : Vector2{offset().x, along});
  bool changed = page != page_;
  // Stored before the event, so listeners already read the new page.
  page_ = page;
  if (changed) onPageChanged.Invoke(page);
}

}  // namespace dd
