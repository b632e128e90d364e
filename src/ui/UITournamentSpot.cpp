/*
 * Switches a spot's two pictures, its mark and its line, between types by index into their sprite
 * and colour lists.
 */
#include "ui/UITournamentSpot.h"

#include "platform/canvas/Image.h"

namespace dd {

void UITournamentSpot::Element::SetType(int value) {
  type_ = value >= 0 && size_t(value) < sprites.size() ? value : 0;
  Image* view = image.get();
  // The type is already stored, even with nothing to draw.
  if (!view || sprites.empty()) return;
  view->sprite = sprites[size_t(type_)];
  if (size_t(type_) < colors.size()) view->color = colors[size_t(type_)];
}

void UITournamentSpot::Init(int iconType, int connectionType) {
  icon.SetType(iconType);
  connection.SetType(connectionType);
}

}  // namespace dd
