#pragma once
#include "platform/math/Color.h"

namespace dd {

// How a surface is lit. Colours are linear. `highlight` tints the surface towards
// `highlightColor` and brightens its rim; the pick highlight of a checker is a
// material with highlight around 0.5-1.
struct Material {
  Color color = Color::white();
  Color emission = Color::black();  // added after lighting (rgb; alpha unused)
  float specular = 0.35f;           // strength of the key light's highlight
  float smoothness = 0.6f;          // 0 broad highlight .. 1 tight highlight
  float rim = 0.25f;                // fresnel edge light from the sky
  float highlight = 0.0f;           // 0 none .. 1 full tint
  Color highlightColor = {1.0f, 0.85f, 0.35f, 1.0f};
  bool unlit = false;               // colour only (indicators, trails)
  bool transparent = false;         // blended after opaque surfaces, no depth write
};

}  // namespace dd
