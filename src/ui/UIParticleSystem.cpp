/*
 * Throws a burst of pieces in a fan and moves them until their lifetimes end. The pieces are
 * created once into pool_, and particles_ holds the indices of those in flight, so pool_ must not
 * be reordered during a burst. Play restarts all of them, Update steps each one and drops the
 * finished, and the component disables itself when none is left. Pieces start on the background
 * layer and change to the foreground one when they begin to fall.
 */
#include "ui/UIParticleSystem.h"

#include <algorithm>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"

namespace dd {

void UIParticleSystem::Particle::SetShow(bool value) const {
  if (GameObject* go = gameObject.get()) go->SetActive(value);
}
Vector2 UIParticleSystem::Particle::position() const {
  RectTransform* rect = transform.get();
  return rect ? rect->anchoredPosition() : Vector2{};
}
void UIParticleSystem::Particle::SetPosition(Vector2 p) const {
  if (RectTransform* rect = transform.get()) rect->SetAnchoredPosition(p);
}
void UIParticleSystem::Particle::SetSize(Vector2 s) const {
  if (RectTransform* rect = transform.get()) rect->SetSize(s);
}
void UIParticleSystem::Particle::SetScale(float s) const {
  if (RectTransform* rect = transform.get()) rect->transform().SetLocalScale({s, s, s});
}
void UIParticleSystem::Particle::SetColor(Color c) const {
  if (Image* i = image.get()) i->color = c;
}
void UIParticleSystem::Particle::SetParent(RectTransform* layer) const {
  if (RectTransform* rect = transform.get(); rect && layer) rect->SetParent(&layer->transform(), true);
}

void UIParticleSystem::Start() {
  EnsurePool();
  // Play may have run before Start, and its burst must then keep the component enabled.
  if (particles_.empty()) SetEnabled(false);
}

void UIParticleSystem::EnsurePool() {
  if (poolBuilt_) return;
  // Set before the loop, so a pool that came out short or empty is not built again on the next
  // Play.
  poolBuilt_ = true;
  RectTransform* layer = background.get();
  Transform& parent = layer ? layer->transform() : transform();
  for (int j = 0; j < count; ++j) {
    GameObject* go = engine().Instantiate(prefab, parent.position(), Quaternion::identity(), &parent);
    if (!go) break;  // Instantiate has said why
    Particle p;
    p.gameObject = go;
    p.transform = &RectTransform::Ensure(*go);
    p.image = go->GetComponent<Image>();
    p.SetShow(false);
    pool_.push_back(std::move(p));
  }
}

void UIParticleSystem::Play() {
  EnsurePool();
  Clear();
  // The fan is centred on straight up and is walked from one edge by equal steps. An angle of 90
  // with 3 pieces gives 45, 15 and -15 degrees. Stopping a step short of the far edge keeps the
  // first and last pieces apart when the angle is a full 360.
  const Vector2 f0 = Vector2::Rotate(Vector2::up(), angle / 2.0f);
  const float step = pool_.empty() ? 0.0f : angle / static_cast<float>(pool_.size());
  Random& random = engine().random();
  // Emptied so that each burst draws from the full set of colours.
  list_.clear();
  for (size_t j = 0; j < pool_.size(); ++j) {
    Particle& p = pool_[j];
    const Vector2 d = Vector2::Rotate(f0, -static_cast<float>(j) * step);
    p.SetColor(NextColor());
    p.SetParent(background.get());
    p.background = true;
    p.SetPosition(d * radius);
    p.velocity = d * velocity.random(random);
    const float s = size.random(random);
    p.SetSize({s, s});
    p.time = time.random(random);
    p.timer = 0.0f;
    p.SetScale(scale.Evaluate(0.0f));
    p.SetShow(true);
    particles_.push_back(j);
  }
  SetEnabled(!particles_.empty());
}

Color UIParticleSystem::NextColor() {
  if (colors.empty()) {
    // Logged once per burst: the bag was emptied at its start.
    if (list_.empty()) engine().log().Warning("UIParticleSystem: no colours set; pieces stay white");
    list_.push_back(Color::white());
    return Color::white();
  }
  // Colours are drawn without putting them back, and the bag is refilled when empty. With 3
  // different colours and 7 pieces, each colour appears at least twice. A colour listed twice
  // comes up twice per bag.
  if (list_.empty()) list_ = colors;
  const int index = engine().random().Range(0, static_cast<int>(list_.size()));
  const Color picked = list_[size_t(index)];
  list_.erase(std::find(list_.begin(), list_.end(), picked));
  return picked;
}

void UIParticleSystem::Clear() {
  for (size_t j : particles_) pool_[j].SetShow(false);
  particles_.clear();
  SetEnabled(false);
}

void UIParticleSystem::Update() {
  const float dt = engine().time().deltaTime;
  // With game time stopped, the pieces hang where they are and do not age.
  if (dt <= 0.0f) return;
  // Removes indices alone; the pieces stay in the pool, hidden, for the next burst.
  std::erase_if(particles_, [&](size_t j) {
    Particle& p = pool_[j];
    Step(p, dt);
    if (p.timer < p.time) return false;
    p.SetShow(false);
    return true;
  });
  if (particles_.empty()) SetEnabled(false);
}

void UIParticleSystem::Step(Particle& p, float dt) {
  // A zero lifetime reads as already over instead of dividing by zero.
  const float life = p.time > 0.0f ? p.timer / p.time : 1.0f;
  // Gravity here is the velocity a piece ends up with, not an acceleration. With a launch speed of
  // 400 up, gravity of -200 and damping at 0.25, the piece moves at 400 - 600 * 0.25 = 250.
  const Vector2 v = Vector2::Lerp(p.velocity, gravity, Mathf::Clamp01(damping.Evaluate(life)));
  const Vector2 move = v * dt;
  p.SetPosition(p.position() + move);
  p.SetScale(scale.Evaluate(life));
  p.timer += dt;
  // The first downward move changes the layer, and the flag keeps this to once per flight until
  // Play sets it again.
  if (move.y < 0.0f && p.background) {
    p.SetParent(foreground.get());
    p.background = false;
  }
}

}  // namespace dd
