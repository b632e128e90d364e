#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace dd {

// The designer's table as read from the layout file: the playing area and the layouts,
// before any object exists. PlaygroundBuilder turns it into the scene's table.
struct PlaygroundDesign {
  // One table element of a layout (an obstacle, a moving obstacle, a mine), by type
  // name with its numbers and vectors as the designer wrote them.
  struct Element {
    std::string type;
    std::map<std::string, float> numbers;
    std::map<std::string, Vector3> vectors;
    std::map<std::string, std::string> texts;

    float Number(const std::string& key, float fallback = 0.0f) const;
    Vector3 Vec(const std::string& key, Vector3 fallback = Vector3::zero()) const;
    std::string Text(const std::string& key, const std::string& fallback = {}) const;
  };

  struct ClassicSide {
    Vector3 pivot;
    Vector3 offset;
    int cols = 0;
    int rows = 0;
  };

  struct Layout {
    enum class Kind { Classic, Custom };
    Kind kind = Kind::Classic;
    std::string name;
    std::string checker = "Checker";           // checker template name
    Vector3 position;                          // the layout's place on the table
    Vector3 rotation;                          // Euler degrees
    std::vector<ClassicSide> classic;          // by side (classic)
    std::vector<std::vector<Vector3>> spots;   // by side (custom), layout-local
    std::vector<Element> elements;             // custom only
  };

  Bounds bounds{Vector3::zero(), Vector3(7.0f, 2.0f, 10.0f)};
  Bounds maxArea{Vector3::zero(), Vector3(9.0f, 4.0f, 12.0f)};
  float height = 0.5f;
  int gridSize = 6;
  float gridOffset = 1.0f;
  std::vector<Vector3> defaultRotations{Vector3(0, 0, 0), Vector3(0, 180, 0)};
  std::vector<Vector3> checkerRotations{Vector3(0, 0, 0), Vector3(0, 180, 0)};
  std::vector<Layout> layouts;

  // The classic layout the game falls back to when its file gives nothing usable.
  static Layout DefaultClassic();
};

}  // namespace dd
