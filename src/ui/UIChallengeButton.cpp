/*
 * Gives a list entry its two looks, which share one button face and lip. SetOpen and SetClosed
 * hide the other look, recolour the shared layers through Apply, fill in their contents and then
 * show their own root. The active flag of the open root records the current look, and isOpen reads
 * it back.
 */
#include "ui/UIChallengeButton.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"

namespace dd {

void UIChallengeButton::UISpriteState::Apply(UIChallengeButton& button) const {
  if (Image* face = button.faceImage.get()) {
    // A view without a sprite keeps the one already there and changes the colour alone.
    if (normalSprite) face->sprite = normalSprite;
    face->color = this->face;
  }
  if (Image* lip = button.lipImage.get()) {
    if (normalSprite) lip->sprite = normalSprite;
    lip->color = this->lip;
  }
  if (Button* b = button.button.get()) b->ApplyState();
}

void UIChallengeButton::SetOpen(const std::string& title, float progress) {
  if (GameObject* closed = closedView.root.get()) closed->SetActive(false);
  openView.Apply(*this);
  if (Text* t = openView.text.get()) t->SetText(title);
  openView.progressView.SetValue(progress);
  if (GameObject* open = openView.root.get()) open->SetActive(true);
  SetShow(true);
}

void UIChallengeButton::SetClosed(const std::string& title, int points) {
  if (GameObject* open = openView.root.get()) open->SetActive(false);
  closedView.Apply(*this);
  if (Text* t = closedView.text.get()) t->SetText(title);
  if (Text* c = closedView.count.get()) c->SetText(std::to_string(points));
  if (GameObject* closed = closedView.root.get()) closed->SetActive(true);
  SetShow(true);
}

bool UIChallengeButton::isOpen() const {
  GameObject* open = openView.root.get();
  return open && open->activeSelf();
}

}  // namespace dd
