#include "ui/UIDynamicLabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd {

float UIDynamicLabel::WidestAllowed() const {
  constexpr float kUnbounded = std::numeric_limits<float>::infinity();
  RectTransform* rt = transform.get();
  if (!rt) return kUnbounded;
  const Input* input = rt->engine().services().Get<Input>();
  Canvas* canvas = Canvas::RootOf(rt->gameObject());
  if (!input || !canvas || input->screenWidth() <= 0 || canvas->scaleFactor() <= 0) return kUnbounded;
  // Screen pixels are the root canvas's world space. The background grows about its
  // pivot, so the nearer edge of the safe area decides.
  Rect safe = input->safeArea();
  auto corners = rt->GetWorldCorners();
  float left = corners[0].x, right = corners[2].x;
  float pivotX = left + (right - left) * rt->pivot().x;
  float px = rt->pivot().x;
  float s = canvas->scaleFactor();
  float toLeft = (pivotX - safe.xMin()) / s - kScreenMargin, toRight = (safe.xMax() - pivotX) / s - kScreenMargin;
  float widest = kUnbounded;
  if (px > 0) widest = std::min(widest, toLeft / px);
  if (px < 1) widest = std::min(widest, toRight / (1 - px));
  return std::max(0.0f, widest);
}

void UIDynamicLabel::Remember(const Text& text) {
  if (designed_.known) return;
  designed_.known = true;
  designed_.fontSize = text.fontSize;
  designed_.wrap = text.horizontalOverflow;
  if (RectTransform* rt = transform.get()) designed_.height = rt->size().y;
}

void UIDynamicLabel::Restore(Text& text) {
  text.fontSize = designed_.fontSize;
  text.horizontalOverflow = designed_.wrap;
  if (RectTransform* rt = transform.get(); rt && !dynamicHeight.enable) rt->SetSize({rt->size().x, designed_.height});
}

void UIDynamicLabel::SetText(std::string text) {
  Text* t = label.get();
  if (!t) return;
  Remember(*t);
  Restore(*t);
  t->SetText(std::move(text));
  float padding = dynamicWidth.enable ? dynamicWidth.offset : 0.0f;
  float room = WidestAllowed() - padding;
  float width = t->preferredWidth();
  if (!dynamicWidth.enable || !(width > room) || room <= 0) {
    SetSize({width, t->preferredHeight()});
    return;
  }
  // A little smaller still reads as the same title; much smaller looks like a mistake.
  int smallest = std::max(1, int(std::ceil(float(designed_.fontSize) * kSmallestScale)));
  t->fontSize = std::max(smallest, int(std::floor(float(designed_.fontSize) * room / width)));
  while (t->fontSize > smallest && t->preferredWidth() > room) --t->fontSize;
  if (t->preferredWidth() <= room) {
    SetSize({t->preferredWidth(), t->preferredHeight()});
    return;
  }
  // Wrapped at the widest the background may take; it grows downwards by the lines
  // added, keeping the padding it was designed with.
  float oneLine = t->preferredHeight();
  t->horizontalOverflow = Text::HorizontalWrap::Wrap;
  SetSize({room, oneLine});
  float lines = t->preferredHeight();
  if (RectTransform* rt = transform.get(); rt && !dynamicHeight.enable)
    rt->SetSize({rt->size().x, designed_.height + (lines - oneLine)});
  else
    SetSize({room, lines});
}

}  // namespace dd
