#pragma once
#include <functional>
#include <string>
#include <vector>

#include "table/SkinManager.h"

namespace dd {

class Engine;
class SkinRenderer;
class Transform;
class UIPlayerPanel;
class UIProfileScreen;
class UIUnlockDialog;

// The profile's screens with the skins the game ships and their preview stage, for
// the designers' gallery.
struct ProfileSampleSet {
  Engine* engine = nullptr;
  UIProfileScreen* screen = nullptr;
  UIUnlockDialog* unlockDialog = nullptr;
  UIPlayerPanel* playerPanel = nullptr;
  SkinRenderer* renderer = nullptr;
  SkinManager skins;

  // Builds under `uiRoot` and lets the screens start, so the preview has its texture.
  static ProfileSampleSet Build(Engine& engine, Transform& uiRoot, UIPlayerPanel* playerPanel);
  // Previews skin `index` with the state it would have for `coins` and the skin worn.
  void Preview(int index, int worn, int coins, bool bought);
};

// One state of the profile with sample inputs.
struct ProfileSample {
  std::string state;
  std::function<void(ProfileSampleSet&)> show;
  float settleSeconds = 0.3f;
};
std::vector<ProfileSample> ProfileSamples();

}  // namespace dd
