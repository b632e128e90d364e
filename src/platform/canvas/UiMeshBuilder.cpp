#include "platform/canvas/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace dd {
namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void UiMeshBuilder::Begin(const Transform& t, float canvasScale) {
  Vector3 o = t.TransformPoint({0, 0, 0});
  Vector3 x = t.TransformPoint({1, 0, 0});
  Vector3 y = t.TransformPoint({0, 1, 0});
  origin_ = {o.x, o.y};
  axisX_ = {x.x - o.x, x.y - o.y};
  axisY_ = {y.x - o.x, y.y - o.y};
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
    if (last.texture == texture_ && last.textureVersion == version_ && last.externalTexture == external_) return;
  }
  DrawList::Batch b;
  b.texture = texture_;
  b.textureVersion = version_;
  b.externalTexture = external_;
  b.firstQuad = list_.quadCount();
  batches.push_back(std::move(b));
}

void UiMeshBuilder::AddQuad(const Vector2 (&pos)[4], const Vector2 (&uv)[4], Color color) {
  if (color.a <= 0.0f) return;
  OpenBatchIfNeeded();
  for (int i = 0; i < 4; ++i) {
    Vector2 p = origin_ + axisX_ * pos[i].x + axisY_ * pos[i].y;
    list_.vertices.push_back({p.x, p.y, uv[i].x, uv[i].y, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)});
  }
  ++list_.batches.back().quadCount;
}

void UiMeshBuilder::AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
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
