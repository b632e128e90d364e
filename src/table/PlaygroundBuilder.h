#pragma once
#include "table/Checker.h"
#include "table/PlaygroundDesign.h"
#include "table/PlaygroundElementFactory.h"

namespace dd {

class Engine;
class Playground;

// Builds the scene's table from the designer's record: the playing area, the cloth
// the checkers slide on (tagged "Table"), a floor below it that catches falling pieces,
// and one layout object per layout with its (inactive) group of elements.
class PlaygroundBuilder {
 public:
  struct Options {
    float checkerHeight = 0.2f;  // the cloth lies this much below the resting centre / 2
    PlaygroundElementFactory elements = PlaygroundElementFactory::Default();
  };

  static Playground& Build(Engine& engine, const PlaygroundDesign& design, const Options& options);
  static Playground& Build(Engine& engine, const PlaygroundDesign& design) { return Build(engine, design, Options{}); }

  // The ground below the table: the tag a fallen checker ends its fall on.
  static constexpr const char* FLOOR_TAG = Checker::FLOOR;
  // The cloth's layer: the touch router casts screen rays against it alone.
  static constexpr int TABLE_LAYER = 8;
};

}  // namespace dd
