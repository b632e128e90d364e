/*
 * Collects quads into a draw list, mapped from an object's local space to the screen and grouped
 * by texture. Begin or BeginScreen sets the mapping and a texture setter sets the source; both
 * hold for the quads added afterwards. AddRect and AddTriangle go through AddQuad, which maps the
 * corners, clips them, opens a batch if the texture changed and then appends four vertices.
 */
#include "platform/canvas/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace dd {
namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void UiMeshBuilder::Begin(const Transform& t, float canvasScale) {
  // Mapping the origin and two unit points captures position, rotation and scale as one offset and
  // two axes, so each corner later costs only two multiply-adds; z is dropped.
  Vector3 o = t.TransformPoint({0, 0, 0});
  Vector3 x = t.TransformPoint({1, 0, 0});
  Vector3 y = t.TransformPoint({0, 1, 0});
  origin_ = {o.x, o.y};
  axisX_ = {x.x - o.x, x.y - o.y};
  axisY_ = {y.x - o.x, y.y - o.y};
  // Kept above zero because callers such as Text divide by it.
  canvasScale_ = canvasScale > 0 ? canvasScale : 1.0f;
}

void UiMeshBuilder::BeginScreen() {
  origin_ = {0, 0};
  axisX_ = {1, 0};
  axisY_ = {0, 1};
}

void UiMeshBuilder::SetTexture(std::shared_ptr<const Texture> texture, uint64_t version) {
  texture_ = std::move(texture);
  version_ = version;
  // A batch draws from one source, so each setter clears the other's.
  external_ = 0;
}

void UiMeshBuilder::SetExternalTexture(uint32_t id) {
  texture_.reset();
  version_ = 0;
  external_ = id;
}

void UiMeshBuilder::OpenBatchIfNeeded() {
  auto& batches = list_.batches;
  if (!batches.empty()) {
    auto& last = batches.back();
    // Only the last batch is compared, which preserves drawing order: textures A, B, A make three
    // batches.
    if (last.texture == texture_ && last.textureVersion == version_ && last.externalTexture == external_) return;
  }
  DrawList::Batch b;
  b.texture = texture_;
  b.textureVersion = version_;
  b.externalTexture = external_;
  // Taken before the new quad is added, so it is that quad's index.
  b.firstQuad = list_.quadCount();
  batches.push_back(std::move(b));
}

void UiMeshBuilder::AddQuad(const Vector2 (&pos)[4], const Vector2 (&uv)[4], Color color) {
  if (color.a <= 0.0f) return;
  Vector2 p[4];
  Vector2 t[4] = {uv[0], uv[1], uv[2], uv[3]};
  for (int i = 0; i < 4; ++i) p[i] = origin_ + axisX_ * pos[i].x + axisY_ * pos[i].y;
  // Clipping comes after the mapping, as the clip rectangle is compared with mapped corners, and
  // before the batch is opened, so a rejected quad leaves no empty batch.
  if (clip_ && !Clip(p, t)) return;
  OpenBatchIfNeeded();
  for (int i = 0; i < 4; ++i)
    list_.vertices.push_back(
        {p[i].x, p[i].y, t[i].x, t[i].y, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)});
  ++list_.batches.back().quadCount;
}

// Returns false when the quad's bounds lie outside the clip rectangle. An upright quad is trimmed
// in place; any other shape that overlaps by its bounds passes whole.
bool UiMeshBuilder::Clip(Vector2 (&p)[4], Vector2 (&uv)[4]) const {
  const Rect& c = *clip_;
  float xMin = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), xMax = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float yMin = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), yMax = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  if (xMax <= c.xMin() || xMin >= c.xMax() || yMax <= c.yMin() || yMin >= c.yMax()) return false;
  // Lower-left, upper-left, upper-right, lower-right of an upright quad.
  bool upright = p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y && p[0].x < p[3].x &&
                 p[0].y < p[1].y;
  if (!upright) return true;
  float x0 = std::max(p[0].x, c.xMin()), x1 = std::min(p[3].x, c.xMax());
  float y0 = std::max(p[0].y, c.yMin()), y1 = std::min(p[1].y, c.yMax());
  // Texture coordinates follow the cut: they vary linearly along each edge.
  auto at = [&](float x, float y) {
    // The upright test requires positive width and height, so neither division is by zero. Cutting
    // a quad from x = 0 to 10 at x = 5 gives tx = 0.5, half of the way along its texture.
    float tx = (x - p[0].x) / (p[3].x - p[0].x), ty = (y - p[0].y) / (p[1].y - p[0].y);
    return uv[0] + (uv[3] - uv[0]) * tx + (uv[1] - uv[0]) * ty;
  };
  // All four are computed before p and uv are overwritten, since `at` reads both by reference.
  Vector2 cut[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
  p[0] = {x0, y0};
  p[1] = {x0, y1};
  p[2] = {x1, y1};
  p[3] = {x1, y0};
  for (int i = 0; i < 4; ++i) uv[i] = cut[i];
  return true;
}

void UiMeshBuilder::AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
  // This corner order is the one Clip's upright test expects.
  const Vector2 pos[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
  const Vector2 uv[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
  AddQuad(pos, uv, color);
}

void UiMeshBuilder::AddTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 ua, Vector2 ub, Vector2 uc, Color color) {
  // A quad with its last corner doubled draws as the triangle.
  const Vector2 pos[4] = {a, b, c, c};
  const Vector2 uv[4] = {ua, ub, uc, uc};
  AddQuad(pos, uv, color);
}

}  // namespace dd
