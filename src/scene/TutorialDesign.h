#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "shell/Range.h"
#include "tutorial/TutorialStage.h"

namespace dd {

class Log;

// The designer's tutorial (assets/tutorial.json): the drag and rest values, the
// marker's spin, the booster's kick and the stages in playing order.
class TutorialDesign {
 public:
  struct Stage {
    enum class Kind { Info, Aim, Booster };
    Kind kind = Kind::Info;
    TutorialStage::Scheme scheme;
    std::string title;  // text tags; title and button only for an information stage
    std::string message;
    std::string button;
    float delay = 1.0f;
  };

  Range::Float draggingRange{0.6f, 2.5f};
  float dragginOffset = 1.0f;
  float rotationSpeed = 10.0f;
  float updateDelay = 1.0f;
  float stageDelay = 1.0f;
  Vector3 markerRotate{0.0f, 120.0f, 0.0f};
  Range::Float boosterForce{180.0f, 280.0f};
  Range::Float boosterAngle{0.0f, 360.0f};
  std::vector<Stage> stages;

  // What the tutorial cannot play around goes to `problems` as "file: field: what"
  // (an unknown stage kind, a spot that is no number or below 0, a stage that shoots
  // with a side left empty, drag lengths that cannot shoot); anything else of the
  // wrong kind keeps its default with a log line.
  static TutorialDesign Parse(const std::string& jsonText, const std::string& fileName, const Log& log,
                              std::vector<std::string>* problems = nullptr);
  static TutorialDesign ParseFile(const std::string& path, const Log& log,
                                  std::vector<std::string>* problems = nullptr);
};

}  // namespace dd
