#include "scene/DemoTable.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "table/Checker.h"
#include "table/ClassicPlayground.h"
#include "table/Playground.h"

namespace dd {

void DemoTable::Start() {
  if (!playground || !playground->checker()) return;
  playground->InitScheme(layout);
  int perSide = std::min(playground->GetSpotCount(0), playground->GetSpotCount(1));
  if (auto* classic = dynamic_cast<ClassicPlayground*>(playground->scheme()))
    perSide = classic->spots.empty() ? 0 : classic->spots[0].cols;
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < perSide; ++k) {
      Checker* checker = Checker::Instantiate(engine(), *playground->checker(), playground->GetSpot(side, k, 0),
                                              playground->GetCheckerRotation(side));
      // Each side in its own skin, a different pair per layout, so skins can be compared.
      if (checker) checker->Init(k, side, side + 2 * layout, *playground);
    }
}

}  // namespace dd
