#pragma once
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Mesh.h"

namespace dd {

// Meshes made in code, centred on the origin with y up (the table's cloth is at y = 0).
class MeshBuilder {
 public:
  // A checker: a flat disc with rounded (bevelled) rims and a shallow ring pressed into
  // its top face. `bevel` is clamped below half the height and below the radius.
  static Mesh Disc(float radius, float height, float bevel, int segments = 48);
  static Mesh Cylinder(float radius, float height, int segments = 32);
  static Mesh Box(Vector3 size);
  static Mesh Sphere(float radius, int rings = 16, int segments = 24);
  // A sea mine: a sphere with `spikes` short horns spread evenly over it.
  static Mesh Mine(float radius, int spikes = 14);
  // A die with rounded edges and dark pips (1 on +y, 6 on -y, 2 on +x, 5 on -x,
  // 3 on +z, 4 on -z: opposite faces add to seven).
  static Mesh Die(float size, float roundness = 0.12f, Color body = Color::white(),
                  Color pips = {0.05f, 0.05f, 0.06f, 1});

  struct TableOptions {
    float width = 7.0f;        // inside the rails, along x
    float length = 10.0f;      // inside the rails, along z
    float railWidth = 0.45f;
    float railHeight = 0.3f;   // above the cloth
    float baseDepth = 0.5f;    // below the cloth
    Color cloth = {0.015f, 0.16f, 0.09f, 1};
    Color lines = {0.22f, 0.42f, 0.32f, 1};  // border inlay and centre line
    Color wood = {0.15f, 0.05f, 0.018f, 1};
  };
  // The cloth (coloured felt, slightly darker towards the rails, with an inlaid border
  // and centre line) and the rails with the table's body as a separate mesh, so that
  // each can have its own material (matte felt, glossy wood).
  struct Table {
    Mesh cloth;
    Mesh rails;
  };
  static Table MakeTable(const TableOptions& options);
  static Table MakeTable() { return MakeTable(TableOptions{}); }

  // A point of a profile turned about the y axis: radius, height, and the outward
  // normal in the (radius, height) plane.
  struct ProfilePoint {
    float radius;
    float y;
    Vector2 normal;
  };
  // A solid of revolution; consecutive points form a band, so repeat a point with a new
  // normal for a hard edge.
  static Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments);
};

}  // namespace dd
