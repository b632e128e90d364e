/*
 * Assembles the objects of a local match: a driver and its timer on one object, the dice
 * controller on another, tied together by pointers. Dice are made from a template looked up by
 * name in the engine, so Build registers it before asking for it. Sound is optional: without an
 * audio device or clips, the dice and the throw are simply silent.
 */
#include "match/LocalDriver.h"

#include <memory>

#include "audio_text/SoundBank.h"
#include "audio_text/SoundEffect.h"
#include "match/SingleMatchController.h"
#include "match/Timer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/CheckerTemplate.h"
#include "table/Dice.h"

namespace dd {
namespace {

constexpr float kDieSize = 0.5f;

// Pips must stay readable on a die of any colour: light on dark, dark on light.
Color PipsFor(Color body) {
  // Green weighs most and blue least: pure red gives 0.2126, under the 0.35 limit, and gets light
  // pips, while pure green gives 0.7152 and gets dark ones.
  const float luminance = 0.2126f * body.r + 0.7152f * body.g + 0.0722f * body.b;
  return luminance < 0.35f ? Color{0.95f, 0.95f, 0.92f, 1.0f} : Color{0.05f, 0.05f, 0.06f, 1.0f};
}

// The tumble of the whole throw, and the clack of each die's impacts.
std::vector<AudioClip::Ptr> ThrowClips(const SoundBank* bank) {
  if (!bank || bank->diceSounds.empty()) return {};
  return {bank->diceSounds.front()};
}

std::vector<AudioClip::Ptr> ImpactClips(const SoundBank* bank) {
  // The first clip belongs to the throw, so a bank with a single clip leaves the impacts silent.
  if (!bank || bank->diceSounds.size() < 2) return {};
  return {bank->diceSounds.begin() + 1, bank->diceSounds.end()};
}

}  // namespace

void LocalDriver::RegisterDie(Engine& engine, const std::vector<Color>& skinColors) {
  // The colours of the first call therefore hold for the engine's whole template; a later call
  // with others changes nothing.
  if (engine.templates().Find(LocalDriver::DIE_TEMPLATE)) return;
  // One mesh per skin: the driver tells each die which one its side wears.
  std::vector<std::shared_ptr<const Mesh>> meshes;
  // The template takes meshes.front(), so an empty colour list must not lead to an empty mesh
  // list.
  for (Color c : skinColors.empty() ? CheckerTemplate::DefaultSkinColors() : skinColors)
    meshes.push_back(std::make_shared<const Mesh>(MeshBuilder::Die(kDieSize, 0.12f, c, PipsFor(c))));
  auto look = std::make_shared<const Material>();
  // The captures are copies of shared pointers: the meshes outlive this function and all dice
  // share them.
  engine.templates().Register({LocalDriver::DIE_TEMPLATE, [meshes, look](GameObject& go) {
                                 auto& body = go.AddComponent<Rigidbody>(0.1f);
                                 go.AddComponent<BoxCollider>(Vector3(kDieSize, kDieSize, kDieSize));
                                 auto& view = go.AddComponent<MeshRenderer>(meshes.front(), look);
                                 auto& die = go.AddComponent<Dice>();
                                 die.body = &body;
                                 die.view.meshFilter = &view;
                                 die.view.meshes = meshes;
                                 // One local direction per face, in opposite pairs: entries 0 and
                                 // 1 are up and down.
                                 die.values = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
                                 Services& services = go.engine().services();
                                 AudioDevice* device = services.Get<AudioDevice>();
                                 std::vector<AudioClip::Ptr> clips = ImpactClips(services.Get<SoundBank>());
                                 if (device && !clips.empty())
                                   die.soundEffect = SoundEffect::Make(*device, 2, std::move(clips), {0.9f, 1.1f});
                               }});
}

SingleMatchController& LocalDriver::Build(Engine& engine, const std::vector<Color>& skinColors) {
  RegisterDie(engine, skinColors);
  GameObject& driverObject = engine.CreateGameObject("SingleMatchController");
  auto& driver = driverObject.AddComponent<SingleMatchController>();
  driver.timer = &driverObject.AddComponent<Timer>();
  auto& dice = engine.CreateGameObject("DiceController").AddComponent<DiceController>();
  dice.dicePrefab = engine.templates().Find(DIE_TEMPLATE);
  // The centres are 2 apart and a die is 0.5 wide, so two unrotated dice start with a gap of 1.5.
  dice.points = {{-1.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}};
  dice.torque = 3.0f;
  AudioDevice* device = engine.services().Get<AudioDevice>();
  std::vector<AudioClip::Ptr> clips = ThrowClips(engine.services().Get<SoundBank>());
  if (device && !clips.empty()) dice.soundEffect = SoundEffect::Make(*device, 1, std::move(clips), {0.95f, 1.05f});
  driver.diceController = &dice;
  return driver;
}

}  // namespace dd
