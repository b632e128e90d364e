/*
 * Keeps two placements for each registered part and applies the one that fits the screen. Awake
 * forces a first pass, and later updates do work only when the orientation has changed. Labels are
 * fitted after the parts have moved, since their room depends on that.
 */
#include "ui/UIOrientationLayout.h"

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

void UIOrientationLayout::AddLandscape(RectTransform& rect, Vector2 position, std::optional<Vector2> size) {
  Element e;
  e.transform = &rect;
  // Reads the current place as the portrait one, so call this before anything moves the part.
  // Without a given size, neither orientation touches the size.
  e.portrait = {rect.anchorMin(), rect.anchorMax(), rect.anchoredPosition(),
                size ? std::optional<Vector2>(rect.sizeDelta()) : std::nullopt};
  e.landscape = {rect.anchorMin(), rect.anchorMax(), position, size};
  Add(std::move(e));
}

void UIOrientationLayout::Add(Element element) {
  if (RectTransform* rt = element.transform.get()) Apply(*rt, landscape_ ? element.landscape : element.portrait);
  elements_.push_back(std::move(element));
}

void UIOrientationLayout::Refresh(bool force) {
  const Input* input = engine().services().Get<Input>();
  // A minimised window (0 x 0) keeps whatever was laid out last.
  if (!input || input->screenWidth() <= 0 || input->screenHeight() <= 0) return;
  bool wide = IsLandscape(input->screenWidth(), input->screenHeight());
  if (!force && wide == landscape_) return;
  landscape_ = wide;
  for (const Element& e : elements_)
    if (RectTransform* rt = e.transform.get()) Apply(*rt, wide ? e.landscape : e.portrait);
  for (UIDynamicLabel* label : labels_)
    if (Text* text = label->label.get(); text && !text->text().empty()) label->SetText(text->text());
}

void UIOrientationLayout::Apply(RectTransform& rect, const Placement& p) {
  // Anchors go first because size and position are relative to them.
  rect.SetAnchors(p.anchorMin, p.anchorMax);
  if (p.size) rect.SetSizeDelta(*p.size);
  rect.SetAnchoredPosition(p.position);
}

}  // namespace dd
