/*
 * Flies reward icons out in a ring from a start point and pays a callback as each one lands. Each
 * Play overload picks the start and what number the callback gets, then hands over to Launch,
 * which records a Flight in flying_ and starts the particle. Both the particle's end callback and
 * Flush settle a flight through Land, so whichever comes first removes the record and pays.
 */
#include "ui/UIParticlesAnimation.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/math/Vector2.h"
#include "ui/UIParticle.h"

namespace dd {

Transform& UIParticlesAnimation::source() const {
  if (!sources.empty())
    if (GameObject* first = sources.front().get()) return first->transform();
  return transform();
}

void UIParticlesAnimation::Play(int type, int count, Callback callback) {
  const Vector3 p = source().position();
  // The counter is shared because it must outlive this call and be the same one for each landing:
  // the first icon to land reports 0, whichever was launched first.
  auto arrived = std::make_shared<int>(0);
  // A negative count becomes an empty list, for which Launch does nothing.
  Launch({p.x, p.y, depth}, std::vector<int>(size_t(std::max(count, 0)), type),
         [arrived, callback](int) {
           if (callback) callback((*arrived)++);
         });
}

void UIParticlesAnimation::Play(const std::vector<int>& types, Callback callback) {
  const Vector3 p = source().position();
  auto arrived = std::make_shared<int>(0);
  Launch({p.x, p.y, depth}, types, [arrived, callback](int) {
    if (callback) callback((*arrived)++);
  });
}

void UIParticlesAnimation::Play(int from, int to, const std::vector<int>& types, Callback callback) {
  if (from >= to) return;
  const int available = static_cast<int>(sources.size());
  if (from < 0 || to > available) {
    engine().log().Warning("UIParticlesAnimation: sources " + std::to_string(from) + ".." + std::to_string(to) +
                           " asked of " + std::to_string(available) + "; clamped");
    // With 3 sources, -1..5 becomes 0..3, while 4..6 becomes 4..3 and the loop below doesn't run.
    from = std::max(from, 0);
    to = std::min(to, available);
  }
  for (int s = from; s < to; ++s) {
    GameObject* object = sources[size_t(s)].get();
    // A source that is gone still sends its icons, from this component's own position.
    const Vector3 p = object ? object->transform().position() : transform().position();
    Launch({p.x, p.y, depth}, types, [callback](int type) {
      if (callback) callback(type);
    });
  }
}

void UIParticlesAnimation::Launch(Vector3 start, const std::vector<int>& types, Arrival arrival) {
  if (types.empty()) return;
  auto shared = std::make_shared<Arrival>(std::move(arrival));
  Random& random = engine().random();
  const float base = random.Range(0.0f, 360.0f);
  // Four types give a step of 90 degrees, so with a base of 30 the icons leave at 30, 120, 210 and
  // 300. The index counts skipped entries too, so a skipped type leaves a gap in the ring.
  const float step = 360.0f / static_cast<float>(types.size());
  bool warned = false;
  for (size_t i = 0; i < types.size(); ++i) {
    const int type = types[i];
    const Element* element = ElementOf(type);
    if (!element) {
      if (!warned)
        engine().log().Warning("UIParticlesAnimation: no element for type " + std::to_string(type) + "; skipped");
      warned = true;
      continue;
    }
    UIParticle* particle = UIParticle::Instantiate(element->prefab, transform());
    if (!particle) continue;
    const GameObject* target = element->target.get();
    // Without a target the icon ends where it started, and its arrival is still paid.
    const Vector3 end = target ? target->transform().position() : start;
    const Vector2 d = Vector2::Rotate(Vector2::up(), base + static_cast<float>(i) * step) * spread;
    const int id = nextFlight_++;
    // Recorded before Init, so the end callback finds the id however early it comes.
    flying_.push_back(Flight{id, type, Ref<UIParticle>(particle), shared});
    Ref<UIParticlesAnimation> self(this);
    particle->Init(start, end, {d.x, d.y, 0.0f}, lifeTime.random(random), [self, id](UIParticle&) {
      if (UIParticlesAnimation* owner = self.get()) owner->Land(id);
    });
  }
}

void UIParticlesAnimation::Land(int id) {
  auto it = std::find_if(flying_.begin(), flying_.end(), [id](const Flight& f) { return f.id == id; });
  if (it == flying_.end()) return;
  // Taken out of the list before the handler runs: the handler may launch more icons, and the
  // push_back would invalidate `it`. Erasing first also means a nested Land for the same id finds
  // nothing, while the moved-out copy keeps the handler alive during the call.
  Flight flight = std::move(*it);
  flying_.erase(it);
  if (*flight.arrival) (*flight.arrival)(flight.type);
}

const UIParticlesAnimation::Element* UIParticlesAnimation::ElementOf(int type) {
  if (type < 0 || static_cast<size_t>(type) >= elements.size()) return nullptr;
  return &elements[size_t(type)];
}

void UIParticlesAnimation::Flush() {
  // Arrival handlers may launch more icons; those are landed too, in launch order.
  while (!flying_.empty()) {
    Flight& first = flying_.front();
    // Copied out because Remove can erase this entry through Land, which leaves `first` dangling.
    const int id = first.id;
    UIParticle* particle = first.particle.get();
    if (particle && particle->flying())
      particle->Remove();  // lands through Land(id)
    Land(id);              // a particle already ended (scene load) is paid here
  }
}

int UIParticlesAnimation::pendingCount() const { return static_cast<int>(flying_.size()); }

}  // namespace dd
