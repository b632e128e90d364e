#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "shell/Range.h"

namespace dd {

class MeshRenderer;
struct Material;

// The power arrow of the aiming indicator: a flat arrow lying on the cloth in front of
// the aimed checker, pointing along the shot. Its length and colour (from cool to hot)
// show the strength, so a player reads the power without looking at numbers. It sits on
// the indicator's head, which turns it towards the shot.
class AimIndicator : public Component {
 public:
  Ref<MeshRenderer> shaft;  // unit-long body along +z, stretched to the arrow's length
  Ref<MeshRenderer> tip;    // the arrowhead, moved to the end of the body
  Ref<MeshRenderer> band;   // optional: unit-long faint strip back to the finger
  float startOffset = 0.45f;           // from the checker's centre to the arrow's base
  Range::Float length{0.35f, 2.2f};    // body length at no and at full power
  // One material per step from cool to hot, shared by every copy of the template.
  std::vector<std::shared_ptr<const Material>> palette;

  // Strength 0..1; anything outside (or not a number) is brought into that range.
  void SetPower(float power);
  // The band's length back towards the finger, in table units (the pull).
  void SetBand(float pull);
  void SetVisible(bool visible);
  float power() const { return power_; }
  // The palette step the current power is drawn with.
  int step() const { return step_; }

  // The colour of a strength: blue-green when soft, through yellow, to red at full.
  static Color PowerColor(float power);
  // Unlit, see-through materials for `steps` strengths (at least 2).
  static std::vector<std::shared_ptr<const Material>> MakePalette(int steps);

  // Flat meshes lying at height `y` with the normal up, built in code.
  static Mesh ShaftMesh(float width, float y);            // z from 0 to 1
  static Mesh TipMesh(float width, float length, float y);  // base at z = 0, point at +length
  static Mesh RingMesh(float inner, float outer, float y, int segments = 32);

 private:
  float power_ = 0.0f;
  int step_ = 0;
};

}  // namespace dd
