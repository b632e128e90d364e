#pragma once
#include <string>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "shell/Range.h"

namespace dd {

class Engine;
class Log;
class SkinManager;

// The checker template: the disc's size, body, sounds, explosion flight and looks as
// the designer set them, and the registration of the named template that copies are
// taken from.
class CheckerTemplate {
 public:
  struct Design {
    std::string name = "Checker";
    float radius = 0.35f;         // collider radius = pick bound = minBoundsRange
    float height = 0.2f;          // disc thickness
    float bevel = 0.05f;
    float mass = 0.45f;
    float drag = 0.15f;
    float angularDrag = 0.8f;
    float bounciness = 0.92f;     // a contact's restitution is the product of both sides'
    float friction = 0.15f;
    float minBoundsRange = 0.35f;
    float minVelocity = 0.001f;
    float bound = 0.35f;
    AnimationCurve checkerVolume = AnimationCurve::Linear(0.0f, 0.0f, 6.0f, 1.0f);
    AnimationCurve tableVolume = AnimationCurve::Linear(0.0f, 0.0f, 8.0f, 0.8f);
    float explosionTime = 1.2f;
    float explosionHeightRate = 0.5f;
    Range::Float explosionRotation{90.0f, 720.0f};
    std::vector<float> sideBevels{0.05f, 0.09f};  // each side's shape: a sharper or rounder rim
    std::vector<Color> skins;                      // by skin index; empty: the built-in palette
  };

  // Reads the checker file. Missing or wrong-kind fields and values that cannot work
  // are reported as "<file>: <field> ..." and keep their defaults.
  static Design Parse(const std::string& jsonText, const std::string& fileName, const Log& log);
  static Design ParseFile(const std::string& path, const Log& log);
  // Problems of values that read fine but cannot work together (empty when none).
  static std::vector<std::string> Check(const Design& design);

  // Registers the template under design.name: a tagged disc with body, cylinder
  // collider, renderer, trail, explosion flight and Checker. Sounds come from the
  // engine's SoundBank and AudioDevice when it has them; the skin materials and the
  // discs printed with each skin's motif from `skins` (indices as in the skin list),
  // else plain discs in design.skins or the built-in palette.
  static void Register(Engine& engine, const Design& design, const SkinManager* skins = nullptr);

  static std::vector<Color> DefaultSkinColors();
};

}  // namespace dd
