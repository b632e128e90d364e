#pragma once

namespace dd {

class Engine;
class SkinManager;
class SkinRenderer;
class Transform;

// The stage the profile draws its skin preview on: one disc in every skin's look and
// motif, a camera that draws only it, on demand, far under the table and on a layer
// of its own so the table camera never sees it.
struct SkinPreview {
  static constexpr int LAYER = 30;
  static SkinRenderer& Build(Engine& engine, Transform& parent, const SkinManager& skins);
};

}  // namespace dd
