/*
 * Draws sprites pixel by pixel from signed distances. Each public method picks a distance, built
 * from Box, Segment, Polygon or plain radii, and Paint evaluates it at every pixel centre. Shape
 * covers the white, tintable pictures, where Coverage turns the distance into alpha; the panel and
 * the coin shade through Paint directly because they carry their own colours. Distances are in
 * pixels around the picture's centre with y up, and the shapes keep their rims slightly inside the
 * picture so that the soft edge is not cut off.
 */
#include "platform/canvas/SpriteFactory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/math/Mathf.h"

namespace dd {
namespace {

using Distance = std::function<float(Vector2)>;  // signed, pixels; negative inside

// A one-pixel ramp centred on the rim: d = -0.5 gives 1, d = 0 gives 0.5, d = 0.5 gives 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

Vector2 Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }

// `half` is the full half-size, corners included. The box is shrunk by the radius and the result
// grown back by it, which rounds the corners; the `min` term supplies the negative distance
// inside.
float Box(Vector2 p, Vector2 half, float radius) {
  Vector2 q = Abs(p) - half + Vector2(radius, radius);
  Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 pa = p - a, ba = b - a;
  // Clamping h keeps the nearest point between the ends, so strokes get round caps. The 1e-6 floor
  // lets a zero-length segment act as a point instead of dividing by zero.
  float h = std::clamp(Vector2::Dot(pa, ba) / std::max(1e-6f, ba.sqrMagnitude()), 0.0f, 1.0f);
  return (pa - ba * h).magnitude();
}

// Signed distance to a closed polygon (even-odd inside test).
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
  float d = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    d = std::min(d, Segment(p, v[j], v[i]));
    // An edge counts only when its ends lie on different sides of p.y. A vertex at that height is
    // therefore not counted twice, and the division never meets a level edge.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

// Pixels relative to the picture's centre, y up.
std::shared_ptr<Texture> Paint(int w, int h, const std::function<Color(Vector2)>& shade) {
  auto t = std::make_shared<Texture>(std::max(1, w), std::max(1, h));
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      // Texture rows run downwards, so y is flipped: with a height of 4, row 0 gets p.y = 1.5 and
      // row 3 gets -1.5.
      Vector2 p{float(x) + 0.5f - float(t->width()) * 0.5f, float(t->height()) * 0.5f - (float(y) + 0.5f)};
      Color c = shade(p);
      auto b = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
      t->SetPixel(x, y, {b(c.r), b(c.g), b(c.b), b(c.a)});
    }
  return t;
}

SpritePtr Shape(int w, int h, const Distance& d, Sprite::Border border = {}) {
  auto t = Paint(w, h, [&](Vector2 p) { return Color(1, 1, 1, Coverage(d(p))); });
  // The region uses the texture's own size, since Paint raises sides below 1 to 1.
  return Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), border);
}

std::vector<Vector2> StarPoints(float outer, float inner, int points) {
  std::vector<Vector2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate outer and inner from straight up: 5 points step by 36 degrees, giving 90
    // (outer), 126 (inner), 162 (outer).
    float a = (90.0f + 180.0f * float(i) / float(points)) * Mathf::Deg2Rad;
    float r = i % 2 ? inner : outer;
    v.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return v;
}

// Alpha is not premultiplied, so the mix is divided by the combined alpha; the early return avoids
// dividing by zero when both layers are clear.
Color Over(Color top, Color under) {
  float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return Color::clear();
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

}  // namespace

SpritePtr SpriteFactory::RoundedRect(int w, int h, int radius) {
  float r = float(std::min({radius, w / 2, h / 2}));
  // The rim sits half a pixel inside the picture, so the fade ends exactly at its border.
  Vector2 half{w * 0.5f - 0.5f, h * 0.5f - 0.5f};
  float b = r + 1;
  return Shape(w, h, [=](Vector2 p) { return Box(p, half, r); }, {b, b, b, b});
}

SpritePtr SpriteFactory::GradientPanel(int w, int h, int radius, Color top, Color bottom) {
  float r = float(std::min({radius, w / 2, h / 2}));
  Vector2 half{w * 0.5f - 0.5f, h * 0.5f - 0.5f};
  auto t = Paint(w, h, [=](Vector2 p) {
    // Runs from `bottom` to `top` as p.y rises; the middle of the picture gets an even mix.
    Color c = Color::Lerp(bottom, top, p.y / float(h) + 0.5f);
    c.a *= Coverage(Box(p, half, r));
    return c;
  });
  float b = r + 1;
  return Sprite::Create(t, Rect(0, 0, float(w), float(h)), {b, b, b, b});
}

SpritePtr SpriteFactory::Circle(int size) {
  float r = size * 0.5f - 0.5f;
  return Shape(size, size, [=](Vector2 p) { return p.magnitude() - r; });
}

SpritePtr SpriteFactory::Ring(int size, float thickness) {
  // Radius of the band's middle line. Size 64 and thickness 6 give 28.5, so the band spans 25.5 to
  // 31.5.
  float r = size * 0.5f - 0.5f - thickness * 0.5f;
  return Shape(size, size, [=](Vector2 p) { return std::fabs(p.magnitude() - r) - thickness * 0.5f; });
}

SpritePtr SpriteFactory::Arrow(int size) {
  float s = size * 0.5f - 1;
  // Clockwise from the tail's upper corner: a shaft up to x = 0, then a head that is wider than
  // the shaft and ends at (s, 0).
  std::vector<Vector2> v{{-s, s * 0.25f}, {0, s * 0.25f}, {0, s * 0.7f},  {s, 0},
                         {0, -s * 0.7f}, {0, -s * 0.25f}, {-s, -s * 0.25f}};
  return Shape(size, size, [=](Vector2 p) { return Polygon(p, v); });
}

SpritePtr SpriteFactory::Star(int size, int points) {
  auto v = StarPoints(size * 0.5f - 1, size * 0.2f, std::max(3, points));
  return Shape(size, size, [=](Vector2 p) { return Polygon(p, v); });
}

SpritePtr SpriteFactory::Gear(int size, int teeth) {
  float outer = size * 0.5f - 1, body = outer * 0.78f, hole = outer * 0.3f;
  teeth = std::max(3, teeth);
  return Shape(size, size, [=](Vector2 p) {
    float a = std::atan2(p.y, p.x);
    // A tooth covers the middle of each slice of the circle.
    float slice = 2 * Mathf::PI / float(teeth);
    // 0 in the middle of a slice, 1 at its borders. With 8 teeth a slice is 45 degrees and the
    // tooth fills 11.25 to 33.75. Adding a full turn keeps fmod's argument positive, as atan2 can
    // be negative.
    float into = std::fabs(std::fmod(a + 2 * Mathf::PI, slice) - slice * 0.5f) / (slice * 0.5f);
    float radius = into < 0.5f ? outer : body;
    float d = p.magnitude() - radius;
    // Taking the larger distance cuts the hole out of the body.
    return std::max(d, hole - p.magnitude());
  });
}

SpritePtr SpriteFactory::Check(int size) {
  float s = size * 0.5f, t = size * 0.09f;
  Vector2 a{-s * 0.6f, 0}, b{-s * 0.15f, -s * 0.45f}, c{s * 0.65f, s * 0.5f};
  // The nearer of two strokes minus t, which is half the stroke's width.
  return Shape(size, size, [=](Vector2 p) { return std::min(Segment(p, a, b), Segment(p, b, c)) - t; });
}

SpritePtr SpriteFactory::Cross(int size) {
  float s = size * 0.35f, t = size * 0.09f;
  return Shape(size, size, [=](Vector2 p) {
    return std::min(Segment(p, {-s, -s}, {s, s}), Segment(p, {-s, s}, {s, -s})) - t;
  });
}

SpritePtr SpriteFactory::Coin(int size) {
  float r = size * 0.5f - 0.5f;
  auto star = StarPoints(r * 0.5f, r * 0.22f, 5);
  const Color rim{0.80f, 0.55f, 0.10f}, face{1.0f, 0.80f, 0.22f}, shine{1.0f, 0.93f, 0.55f}, emboss{0.88f, 0.62f, 0.12f};
  auto t = Paint(size, size, [=](Vector2 p) {
    float d = p.magnitude();
    Color c = rim;
    c.a = Coverage(d - r);
    Color inner = Color::Lerp(face, shine, std::clamp(0.5f + p.y / r * 0.6f, 0.0f, 1.0f));
    inner.a = Coverage(d - r * 0.82f);
    // Layers go from the bottom up: the full disc as rim, the face at 0.82 of its radius, then the
    // star.
    c = Over(inner, c);
    Color mark = emboss;
    mark.a = Coverage(Polygon(p, star));
    return Over(mark, c);
  });
  return Sprite::Create(t);
}

}  // namespace dd
