/*
 * Creates the daily rewards' game object and gives its controller the screens it works with. Build
 * adds the controller and this scene component to one object and fills in the scene's pointers.
 * Awake needs all three of them; it then reads the design file, builds the screens under the UI
 * root and sets up the wheel's motion, ticks and piece targets. The controller's Start subscribes
 * only to screens it has by then, so they must be handed over first.
 */
#include "scene/DailyRewardScene.h"

#include "audio_text/SoundBank.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "scene/DailyRewardController.h"
#include "scene/DailyRewardDesign.h"
#include "shell/AssetPaths.h"
#include "shell/GameController.h"
#include "ui/UIDailyRewardBuilders.h"
#include "ui/UIDailyRewardScreen.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UIExtraSpinDialog.h"
#include "ui/UIParticlesAnimation.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProcessingScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UiTheme.h"

namespace dd {

namespace {

constexpr int kTickSources = 3;

// The motion is copied before the sound is looked up, so a wheel without an audio device or click
// sound still turns, only silently.
void Turning(UIDailySpinScreen& wheel, const DailyRewardDesign& design, Engine& engine) {
  wheel.animationLaps = design.animationLaps;
  SpinAnimation& spin = wheel.spinAnimation;
  spin.speed = design.speed;
  spin.minimumSpeed = design.minimumSpeed;
  spin.acceleration = {design.accelerationCurve, design.accelerationTime};
  spin.braking = {design.brakingLength, design.brakingCurve};
  spin.soundEffect.pitch = design.tickPitch;
  spin.soundEffect.offset = design.tickOffset;
  AudioDevice* audio = engine.services().Get<AudioDevice>();
  SoundBank* bank = engine.services().Get<SoundBank>();
  if (!audio || !bank || !bank->uiClick) return;
  // A few sources in turn, so a tick is not cut off by the next one.
  for (int i = 0; i < kTickSources; ++i) {
    auto source = audio->CreateSource();
    source->SetClip(bank->uiClick);
    source->SetGroup("UI");
    spin.soundEffect.audioSources.push_back(std::move(source));
  }
}

// The pieces land on the player panel's counters: stars, money, boosters.
void AimPieces(UIDailySpinScreen& wheel, UIPlayerPanel* panel) {
  UIParticlesAnimation* pieces = wheel.particlesAnimation.get();
  if (!pieces || !panel) return;
  // The position in this array is the kind of piece, the number OnWheelStopped passes to
  // PlayPieces, so the order must match the reward types.
  UIDynamicLabel* counters[] = {&panel->starsPanel, &panel->moneyPanel, &panel->boosterPanel};
  // Stops at the shorter of the two lists; a counter without a background leaves that element's
  // target as it was.
  for (size_t type = 0; type < pieces->elements.size() && type < 3; ++type)
    if (GameObject* counter = counters[type]->background.get()) pieces->elements[type].target = counter;
}

}  // namespace

DailyRewardController& DailyRewardScene::Build(GameController& hub, Transform& uiRoot) {
  GameObject& object = hub.engine().CreateGameObject("DailyRewardController");
  auto& controller = object.AddComponent<DailyRewardController>();
  auto& scene = object.AddComponent<DailyRewardScene>();
  scene.hub = &hub;
  scene.uiRoot = &uiRoot;
  scene.controller = &controller;
  return controller;
}

void DailyRewardScene::Awake() {
  // Without the pointers from Build nothing is created, and the controller is left without
  // screens, which its methods test for.
  if (!controller || !uiRoot || !hub) return;
  Engine& e = engine();
  DailyRewardDesign design = DailyRewardDesign::ParseFile(AssetPath("dailyrewards.json"), e.log());
  UiTheme theme = UiTheme::Default();
  DailyRewardController& c = *controller;
  c.dailyRewardScreen = &BuildDailyRewardScreen(e, *uiRoot, theme);
  // The segment count comes from the design file, not from the settings' items, so the controller
  // works with the smaller of the two.
  UIDailySpinScreen& wheel = BuildDailySpinScreen(e, *uiRoot, theme, design.wheelItems);
  Turning(wheel, design, e);
  // The player panel may be absent; the pieces then keep the targets they were built with.
  AimPieces(wheel, hub->playerPanel.get());
  c.dailySpinScreen = &wheel;
  c.extraSpinDialog = &BuildExtraSpinDialog(e, *uiRoot, theme);
  c.processingScreen = &BuildProcessingScreen(e, *uiRoot, theme);
}

}  // namespace dd
