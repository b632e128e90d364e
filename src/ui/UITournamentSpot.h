#pragma once
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace dd {

class Image;

// One place of the tournament bracket: its participant's mark and the line towards
// the next stage. Each shows one of its pictures: 0 empty, 1 another entrant, 2 the
// player.
class UITournamentSpot : public Component {
 public:
  class Element {
   public:
    Ref<Image> image;
    std::vector<SpritePtr> sprites;
    // The tint of each picture; none kept: the image keeps its colour.
    std::vector<Color> colors;

    // A kind without a picture (a stored value out of range) shows the first one.
    void SetType(int value);
    int type() const { return type_; }

   private:
    int type_ = 0;
  };

  Element icon;
  Element connection;

  void Init(int iconType = 0, int connectionType = 0);
};

}  // namespace dd
