/*
 * Writes a graphic's quads five times in screen space: four recoloured copies shifted diagonally,
 * then the original, which therefore lands on top. Copy replays the batches and repeats each one's
 * texture choice.
 */
#include "platform/canvas/Outline.h"

#include "platform/canvas/UiMeshBuilder.h"

namespace dd {
namespace {
void Copy(const DrawList& shape, Vector2 shift, const Color* recolor, bool graphicAlpha, UiMeshBuilder& out) {
  for (const auto& batch : shape.batches) {
    if (batch.externalTexture)
      out.SetExternalTexture(batch.externalTexture);
    else
      out.SetTexture(batch.texture, batch.textureVersion);
    for (size_t q = batch.firstQuad; q < batch.firstQuad + batch.quadCount; ++q) {
      // Already in screen space: append through an identity mapping.
      Vector2 pos[4], uv[4];
      Color c;
      for (int i = 0; i < 4; ++i) {
        const auto& v = shape.vertices[q * 4 + size_t(i)];
        pos[i] = {v.x + shift.x, v.y + shift.y};
        uv[i] = {v.u, v.v};
        if (i == 0) c = {v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, v.a / 255.0f};
      }
      // One colour serves the whole quad, with the graphic's alpha taken from its first corner:
      // 0.5 there and 0.5 in the effect give 0.25.
      if (recolor) c = {recolor->r, recolor->g, recolor->b, recolor->a * (graphicAlpha ? c.a : 1.0f)};
      out.AddQuad(pos, uv, c);
    }
  }
}
}  // namespace

void Outline::Emit(const DrawList& shape, const UiMeshBuilder& mapper, UiMeshBuilder& out) const {
  out.BeginScreen();
  // The axes are mapped separately so the four sign combinations also hold for a rotated or scaled
  // graphic.
  Vector2 dx = mapper.MapVector({effectDistance.x, 0});
  Vector2 dy = mapper.MapVector({0, effectDistance.y});
  const Vector2 shifts[4] = {dx + dy, dx - dy, dy - dx, -dx - dy};
  for (Vector2 s : shifts) Copy(shape, s, &effectColor, useGraphicAlpha, out);
  Copy(shape, {0, 0}, nullptr, false, out);
}

}  // namespace dd
