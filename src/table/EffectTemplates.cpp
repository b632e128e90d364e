/*
 * Registers two flash effects as engine templates, each a name plus a function that equips an
 * object with a sphere renderer, a growing pulse and a timed removal. The functions capture their
 * own copy of the settings, so they do not depend on the temporary values passed in below.
 */
#include "table/EffectTemplates.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "table/AutoRemoveEffect.h"
#include "table/EffectPulse.h"

namespace dd {

namespace {

struct Flash {
  const char* name;
  Color color;
  float delay;
  float startScale;
  float endScale;
};

void RegisterFlash(Engine& engine, const Flash& f) {
  // One mesh and material shared by every copy of the template.
  auto mesh = std::make_shared<const Mesh>(MeshBuilder::Sphere(1.0f, 10, 16));
  Material m;
  m.color = f.color;
  m.emission = f.color;
  m.unlit = true;
  m.transparent = true;
  auto material = std::make_shared<const Material>(m);
  engine.templates().Register({f.name, [f, mesh, material](GameObject& go) {
                                 auto& r = go.AddComponent<MeshRenderer>(mesh, material);
                                 r.castShadows = false;
                                 r.receiveShadows = false;
                                 auto& pulse = go.AddComponent<EffectPulse>();
                                 pulse.startScale = f.startScale;
                                 pulse.endScale = f.endScale;
                                 // Pulse and removal share one delay, so the flash reaches full
                                 // size just as its time runs out.
                                 pulse.duration = f.delay;
                                 go.AddComponent<AutoRemoveEffect>(f.delay);
                               }});
}

}  // namespace

void EffectTemplates::Register(Engine& engine) {
  // After the colour come delay, start scale and end scale: this one grows from 0.2 to 1.4 in 0.6
  // s.
  RegisterFlash(engine, {kMineExplosion, {1.0f, 0.45f, 0.1f, 0.7f}, 0.6f, 0.2f, 1.4f});
  RegisterFlash(engine, {kBoosterFlash, {0.85f, 0.95f, 1.0f, 0.6f}, 0.35f, 0.15f, 0.6f});
}

}  // namespace dd
