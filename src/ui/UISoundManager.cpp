/*
 * Start subscribes a handler to each configured button and screen, and each handler plays its
 * group's clip through PlaySound. The lists are read only in Start, so entries added later stay
 * silent.
 */
#include "ui/UISoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "ui/UIController.h"
#include "ui/UICustomButton.h"

namespace dd {

UISoundManager::UISoundManager() = default;
UISoundManager::~UISoundManager() = default;

void UISoundManager::Start() {
  Ref<UISoundManager> self(this);
  for (ButtonSound& group : buttons) {
    if (!group.buttonDownSound) continue;
    // The handler holds its own copy of the clip pointer, so it doesn't depend on the group
    // staying in place.
    for (auto& b : group.buttons)
      if (UICustomButton* button = b.get())
        button->onButtonDown.Subscribe([self, clip = group.buttonDownSound](UICustomButton&) {
          if (auto* m = self.get()) m->PlaySound(clip);
        });
  }
  for (ScreenSound& group : screens) {
    if (!group.appearSound) continue;
    for (auto& s : group.screens)
      if (UIController* screen = s.get())
        screen->onAppear.Subscribe([self, clip = group.appearSound](UIController&) {
          if (auto* m = self.get()) m->PlaySound(clip);
        });
  }
}

void UISoundManager::PlaySound(const AudioClip::Ptr& clip) {
  if (audioSources.empty()) {
    if (!warnedNoSource_) engine().log().Warning("UISoundManager: no audio source, UI sounds are skipped");
    warnedNoSource_ = true;
    return;
  }
  int n = int(audioSources.size());
  // The remainder keeps the index valid even if the list has become shorter since the last sound.
  AudioSource* source = audioSources[size_t(audioSourceIndex_ % n)].get();
  // Kept within the list so the count never overflows over a long session.
  audioSourceIndex_ = (audioSourceIndex_ + 1) % n;
  // An empty slot has already used its turn, so the next sound tries the next source.
  if (!source) return;
  source->SetClip(clip);
  source->Play();
}

}  // namespace dd
