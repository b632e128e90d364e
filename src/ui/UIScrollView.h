#pragma once
#include "platform/canvas/PointerHandlers.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/math/Vector2.h"

namespace dd {

class RectTransform;

// A window onto content larger than it: the content follows a finger dragged over it
// (over its buttons too: a drag never clicks), stops at its edges, and with a page size
// settles on whole pages when the finger lets go. Put a RectMask on the viewport so
// that what lies outside is neither drawn nor pressed. The content hangs from the
// viewport's top left; its anchored position is the scroll offset.
class UIScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  // None: the rectangle of this object.
  Ref<RectTransform> viewport;
  Ref<RectTransform> content;
  bool horizontal = true;
  bool vertical = false;
  // Canvas units between two pages along the scrolling axis; 0: no pages.
  float pageSize = 0.0f;
  // The page settled on after a drag or a SetPage.
  Event<int> onPageChanged;

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;

  // Moves the content to this offset, held inside its edges.
  void ScrollTo(Vector2 offset);
  Vector2 offset() const;
  void SetPage(int page);
  int page() const { return page_; }
  int pageCount() const;
  bool dragging() const { return dragging_; }

 protected:
  void Awake() override;

 private:
  // How far the content may move from the top left on each axis (never negative).
  Vector2 Range() const;
  float ScaleFactor() const;
  int NearestPage() const;

  bool dragging_ = false;
  int page_ = 0;
};

}  // namespace dd
