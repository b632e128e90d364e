#pragma once
#include "platform/engine/Component.h"

namespace dd {

class Playground;

// `--demo-table`: both sides' checkers laid out on the idle table, so that the look of
// the table, the pieces and their skins can be judged without playing.
class DemoTable : public Component {
 public:
  Playground* playground = nullptr;
  int layout = 0;

 protected:
  void Start() override;
};

}  // namespace dd
