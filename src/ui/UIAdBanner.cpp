#include "ui/UIAdBanner.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd {

void UIAdBanner::Awake() {
  if (!canvas) canvas = gameObject().GetComponent<Canvas>();
  if (Canvas* c = canvas.get()) c->ignoresBottomInset = true;
}

bool UIAdBanner::shown() const {
  Canvas* c = canvas.get();
  return c && c->enabled() && picture && picture->texture;
}

void UIAdBanner::Show(std::shared_ptr<const Texture> creative) {
  if (!picture || !creative || creative->empty()) return;
  picture->texture = std::move(creative);
  if (Canvas* c = canvas.get()) c->SetEnabled(true);
  // Placed at once: screens built or shown this frame already see the strip taken.
  Place();
}

void UIAdBanner::Hide() {
  if (Canvas* c = canvas.get()) c->SetEnabled(false);
  Reserve(0.0f);
}

void UIAdBanner::Place() {
  const Input* input = engine().services().Get<Input>();
  Canvas* c = canvas.get();
  RawImage* image = picture.get();
  if (!shown() || !input || !c || !image || input->screenWidth() <= 0) return;
  float scale = c->scaleFactor() > 0.0f ? c->scaleFactor() : 1.0f;
  Rect safe = input->safeArea();
  const Texture& t = *image->texture;
  float w = std::min(width, safe.width / scale);
  float h = std::clamp(w * float(t.height()) / float(t.width()), minHeight, maxHeight);
  RectTransform& rt = image->rectTransform();
  rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  rt.SetPivot({0.5f, 0.0f});
  rt.SetSizeDelta({w, h});
  // The canvas spans the whole screen (it ignores the inset), so the safe area's bottom
  // margin in canvas units is where the banner stands.
  float safeCentreX = (safe.xMin() + safe.width * 0.5f - float(input->screenWidth()) * 0.5f) / scale;
  rt.SetAnchoredPosition({safeCentreX, safe.yMin() / scale});
  Reserve(safe.yMin() + h * scale);
}

void UIAdBanner::Reserve(float pixels) {
  if (pixels == reserved_) return;
  reserved_ = pixels;
  if (auto* system = engine().services().Get<CanvasSystem>()) system->SetBottomInset(pixels);
}

void UIAdBanner::OnDestroy() { Reserve(0.0f); }

}  // namespace dd
