#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace dd {

class AudioSource;
class UIController;
class UICustomButton;

// Press sounds for buttons and appear sounds for screens, configured in named groups
// and played round-robin through a few sources.
class UISoundManager : public Component {
 public:
  struct ButtonSound {
    std::string name;  // for the designer only
    AudioClip::Ptr buttonDownSound;
    std::vector<Ref<UICustomButton>> buttons;
  };
  struct ScreenSound {
    std::string name;
    AudioClip::Ptr appearSound;
    std::vector<Ref<UIController>> screens;
  };

  UISoundManager();
  ~UISoundManager() override;

  std::vector<std::unique_ptr<AudioSource>> audioSources;
  std::vector<ButtonSound> buttons;
  std::vector<ScreenSound> screens;

  // Plays through the next source without stopping it first. With no source the
  // sound is skipped (said once in the log).
  void PlaySound(const AudioClip::Ptr& clip);
  int audioSourceIndex() const { return audioSourceIndex_; }

 protected:
  void Start() override;

 private:
  int audioSourceIndex_ = 0;
  bool warnedNoSource_ = false;
};

}  // namespace dd
