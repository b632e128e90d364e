#include "ui/UILayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "ui/UIParticle.h"
#include "ui/UIParticleSystem.h"

namespace dd {
namespace {

// A single word of a spaced script that is wider than its box is broken across lines:
// it "fits" in height, but no translator would sign it off. Japanese wraps between
// characters, so it is left out.
bool BreaksAWord(const Text& text) {
  const std::string& s = text.text();
  if (text.horizontalOverflow != Text::HorizontalWrap::Wrap) return false;
  for (unsigned char c : s)
    if (c == ' ' || c == '\n' || c >= 0xE3) return false;  // a space, or a code point from U+3000 up
  return text.preferredWidth() > text.rectTransform().rect().width + 0.5f;
}

bool FliesFree(const GameObject& object, const std::set<const GameObject*>& confetti) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (confetti.count(&t->gameObject()) || t->gameObject().GetComponent<UIParticle>()) return true;
  return false;
}

std::set<const GameObject*> ConfettiPieces(GameObject& uiRoot) {
  std::set<const GameObject*> pieces;
  for (UIParticleSystem* fx : uiRoot.GetComponentsInChildren<UIParticleSystem>())
    for (const UIParticleSystem::Particle& p : fx->pool())
      if (GameObject* go = p.gameObject.get()) pieces.insert(go);
  return pieces;
}

// How far (screen pixels) a drawn rectangle reaches past the safe area on its worst
// side, and which side that is; 0 when it stays inside.
struct Excess {
  float pixels = 0;
  const char* side = "";
};
Excess PastSafeArea(const RectTransform& rect, Rect safe) {
  auto corners = rect.GetWorldCorners();
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Vector3& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  Excess worst;
  for (Excess e : {Excess{safe.xMin() - x0, "left"}, Excess{x1 - safe.xMax(), "right"},
                   Excess{safe.yMin() - y0, "bottom"}, Excess{y1 - safe.yMax(), "top"}})
    if (e.pixels > worst.pixels) worst = e;
  return worst;
}

std::string PathOf(const Transform& t) {
  std::string path = t.gameObject().name();
  for (const Transform* p = t.parent(); p && p->parent(); p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

bool Drawn(const Graphic& g) {
  Canvas* canvas = Canvas::RootOf(g.gameObject());
  return canvas && canvas->enabled() && g.isActiveAndEnabled();
}

}  // namespace

std::vector<UILayoutCheck::Fault> UILayoutCheck::Run(GameObject& uiRoot, Rect safeArea) {
  std::vector<Fault> faults;
  for (Text* text : uiRoot.GetComponentsInChildren<Text>()) {
    if (!Drawn(*text) || text->text().empty()) continue;
    int pixels = int(std::lround(float(text->fontSize) * Canvas::RootOf(text->gameObject())->scaleFactor()));
    std::string what = !text->Fits()        ? "does not fit"
                       : BreaksAWord(*text) ? "breaks a word across lines"
                       : pixels < kMinTextPixels
                           ? "is drawn at " + std::to_string(pixels) + " px, under " + std::to_string(kMinTextPixels)
                           : "";
    if (!what.empty()) faults.push_back({PathOf(text->transform()), text, what});
  }
  // Every drawn element, not only texts: a box that grows with its text can carry the
  // text off the screen while the text still fits the box.
  std::set<const GameObject*> confetti = ConfettiPieces(uiRoot);
  for (Graphic* graphic : uiRoot.GetComponentsInChildren<Graphic>()) {
    if (!Drawn(*graphic) || graphic->color.a <= 0.0f || FliesFree(graphic->gameObject(), confetti)) continue;
    Excess past = PastSafeArea(graphic->rectTransform(), safeArea);
    // Half a pixel for rounding.
    if (past.pixels <= 0.5f) continue;
    faults.push_back(
        {PathOf(graphic->transform()), nullptr,
         "leaves the safe area by " + std::to_string(int(std::ceil(past.pixels))) + " px on the " + past.side});
  }
  return faults;
}

}  // namespace dd
