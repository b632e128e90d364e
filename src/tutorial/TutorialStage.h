#pragma once
#include <functional>
#include <string>
#include <vector>

#include "audio_text/SoundManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class Checker;
class DynamicCamera;
class GameSettings;
class Playground;
class TutorialController;
class UIGameScreen;
class UITutorialScreen;

// One step of the tutorial: it lays out a position, shows its texts, lets the player
// use the controls it needs and decides when it is done. The controller plays the
// stages one after another and passes the table's events on to the current one.
class TutorialStage : public Component {
 public:
  static constexpr int PLAYER = 0;
  static constexpr int OPPONENT = 1;

  // For each checker of a side, the index of the layout spot it stands on, all in the
  // layout's row `level` (counted from each side's back row): the back rows of a full
  // table stand further apart than a first shot can reach.
  struct Scheme {
    std::vector<int> player;
    std::vector<int> opponent;
    int level = 0;
  };
  using Callback = std::function<void()>;

  virtual void Init(TutorialController& controller, Callback callback);
  virtual void OnHit(Checker&) {}
  virtual void OnCheckerRemoved(Checker&) {}
  virtual void OnTurnFinish() {}
  virtual void OnCheckerTouch(Checker&) {}
  virtual void OnCheckerRelease(Checker&) {}
  // The tutorial stops under the stage: nothing it scheduled may run afterwards.
  virtual void Abort();
  // The stage's kind as the machine lines name it.
  virtual const char* kind() const = 0;

  TutorialController* controller() const { return controller_.get(); }
  bool completed() const { return completed_; }

 protected:
  TutorialStage();
  // Reports the stage done, once.
  void Complete();
  Playground* playground() const;
  UIGameScreen* gameScreen() const;
  UITutorialScreen* tutorialScreen() const;
  const GameSettings* settings() const;
  DynamicCamera* dynamicCamera() const;
  // The text of `tag` in the current language.
  std::string Text(const std::string& tag) const;
  // The in-match message line shows the text of `tag` for `seconds`.
  void ShowTurnMessage(const std::string& tag, float seconds) const;
  void PlaySound(SoundManager::Sound sound) const;
  // A stage that plays against both sides needs a checker on each: when the table it
  // finds lacks one, it lays out `scheme` first. False, with a log line, when even
  // that leaves a side empty.
  bool EnsureBothSides(const Scheme& scheme);

 private:
  Ref<TutorialController> controller_;
  Callback callback_;
  bool completed_ = false;
};

}  // namespace dd
