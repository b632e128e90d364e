/*
 * Turns an image's sprite, colour and rectangle into textured quads and triangles. Populate sets
 * the active sprite's texture before adding any geometry, then hands the rectangle to the routine
 * for the image's type. Simple and filled images may first be shrunk to the sprite's proportions
 * by Fitted, while sliced ones use the whole rectangle.
 */
#include "platform/canvas/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiMeshBuilder.h"
#include "platform/math/Mathf.h"

namespace dd {
namespace {

Vector2 Uv(const Sprite* s, Vector2 fraction) { return s ? s->UvAt(fraction) : fraction; }

// Where the ray from the rectangle's centre at `degrees` leaves it.
Vector2 EdgePoint(Rect r, float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  Vector2 d{std::cos(a), std::sin(a)};
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Distance along the ray to the vertical sides, and below it to the horizontal ones; the nearer
  // is where the ray leaves. A ray parallel to a pair of sides gets a huge distance so the other
  // pair decides: at 0 degrees in a 200 by 100 rectangle, tx = 100 wins.
  float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
  float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
  return r.center() + d * std::min(tx, ty);
}

}  // namespace

void Image::SetNativeSize() {
  if (auto s = activeSprite()) rectTransform().SetSize(s->rect().width, s->rect().height);
}

Rect Image::Fitted(const Sprite* s, Rect r) const {
  if (!preserveAspect || !s || s->rect().width <= 0 || s->rect().height <= 0 || r.width <= 0 || r.height <= 0)
    return r;
  float aspect = s->rect().width / s->rect().height;
  float w = r.width, h = r.height;
  // A square sprite in a 200 by 100 rectangle has aspect 1 against 2, so w becomes 100 and the
  // result is centred with 50 free on each side.
  if (w / h > aspect) w = h * aspect; else h = w / aspect;
  return Rect(r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h);
}

void Image::Populate(UiMeshBuilder& out) {
  SpritePtr s = activeSprite();
  out.SetTexture(s ? s->texture() : nullptr);
  Rect r = rectTransform().rect();
  switch (type) {
    case Type::Simple: PopulateSimple(out, s.get(), Fitted(s.get(), r)); break;
    case Type::Sliced:
      if (s && s->hasBorder()) PopulateSliced(out, *s, r); else PopulateSimple(out, s.get(), r);
      break;
    case Type::Filled: {
      // A non-finite amount, such as 0/0 from a caller's division, counts as empty; clamp alone
      // would let NaN through.
      float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
      if (amount <= 0.0f) break;
      if (fillMethod == FillMethod::Radial360)
        PopulateRadialFill(out, s.get(), Fitted(s.get(), r), amount);
      else
        PopulateLinearFill(out, s.get(), Fitted(s.get(), r), amount);
      break;
    }
  }
}

void Image::PopulateSimple(UiMeshBuilder& out, const Sprite* s, Rect r) const {
  out.AddRect(r.min(), r.max(), Uv(s, {0, 0}), Uv(s, {1, 1}), drawColor());
}

void Image::PopulateSliced(UiMeshBuilder& out, const Sprite& s, Rect r) const {
  float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
  Sprite::Border b = s.border();
  float l = b.left / ppu, rt = b.right / ppu, bo = b.bottom / ppu, tp = b.top / ppu;
  // A rectangle smaller than its corners shrinks them evenly rather than overlapping.
  float sx = (l + rt) > r.width && (l + rt) > 0 ? r.width / (l + rt) : 1.0f;
  float sy = (bo + tp) > r.height && (bo + tp) > 0 ? r.height / (bo + tp) : 1.0f;
  // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves the middle
  // column no width.
  l *= sx; rt *= sx; bo *= sy; tp *= sy;
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - tp, r.yMax()};
  float sw = s.rect().width > 0 ? s.rect().width : 1, sh = s.rect().height > 0 ? s.rect().height : 1;
  // Texture cuts use the unscaled borders, so shrunken corners still show their whole part of the
  // sprite.
  const float us[4] = {0, b.left / sw, 1 - b.right / sw, 1};
  const float vs[4] = {0, b.bottom / sh, 1 - b.top / sh, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      out.AddRect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, s.UvAt({us[i], vs[j]}), s.UvAt({us[i + 1], vs[j + 1]}),
                  drawColor());
    }
}

// Cuts position and texture by the same fractions, so the picture is uncovered rather than
// squeezed. From the right with amount 0.25, fmin.x is 0.75 and a 200 wide rectangle shows its
// last 50.
void Image::PopulateLinearFill(UiMeshBuilder& out, const Sprite* s, Rect r, float amount) const {
  Vector2 fmin{0, 0}, fmax{1, 1};
  if (fillMethod == FillMethod::Horizontal) {
    if (fillOrigin == 1) fmin.x = 1 - amount; else fmax.x = amount;
  } else {
    if (fillOrigin == 1) fmin.y = 1 - amount; else fmax.y = amount;
  }
  Vector2 pmin{r.x + r.width * fmin.x, r.y + r.height * fmin.y};
  Vector2 pmax{r.x + r.width * fmax.x, r.y + r.height * fmax.y};
  out.AddRect(pmin, pmax, Uv(s, fmin), Uv(s, fmax), drawColor());
}

void Image::PopulateRadialFill(UiMeshBuilder& out, const Sprite* s, Rect r, float amount) const {
  if (r.width <= 0 || r.height <= 0) return;
  // Indexed by Origin360, in degrees counterclockwise from the right.
  static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  float start = kStart[std::clamp(fillOrigin, 0, 3)];
  float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);
  // Split the sweep at the rectangle's corners so that every piece is a triangle with
  // its outer edge on one side of the rectangle.
  float cornerAngle = std::atan2(r.height, r.width) * Mathf::Rad2Deg;
  std::vector<float> angles{start};
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  std::vector<float> cuts;
  // Start plus sweep stays within -450 to 540 degrees, which these turns cover.
  for (int turn = -2; turn <= 2; ++turn)
    for (float c : {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, 360 - cornerAngle}) {
      float a = c + 360.0f * float(turn);
      if (a > lo && a < hi) cuts.push_back(a);
    }
  std::sort(cuts.begin(), cuts.end());
  // A clockwise sweep meets the corners in falling order. On a square from the bottom with amount
  // 0.25, the angles run -90, -135, -180 and give two triangles.
  if (sweep < 0) std::reverse(cuts.begin(), cuts.end());
  angles.insert(angles.end(), cuts.begin(), cuts.end());
  angles.push_back(start + sweep);
  auto frac = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
  Vector2 c = r.center();
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    Vector2 a = EdgePoint(r, angles[i]), b = EdgePoint(r, angles[i + 1]);
    out.AddTriangle(c, a, b, Uv(s, frac(c)), Uv(s, frac(a)), Uv(s, frac(b)), drawColor());
  }
}

}  // namespace dd
