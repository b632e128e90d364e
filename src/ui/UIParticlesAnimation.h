#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "shell/Range.h"

namespace dd {

class UIParticle;

// Launches reward icons from a source towards their counters. Prizes are paid as each
// icon arrives, so the flights must never be lost: they keep flying while their screen
// is hidden, and Flush() (called when the screen closes, and by this component when it
// is switched off, destroyed by a scene load or the game quits) lands every icon still
// in the air at once, each reported exactly once.
class UIParticlesAnimation : public Component {
 public:
  struct Element {
    Ref<GameObject> target;  // where icons of this type fly to
    Template prefab;         // an object with a UIParticle
  };
  using Callback = std::function<void(int)>;

  std::vector<Ref<GameObject>> sources;
  Range::Float lifeTime{0.8f, 1.2f};
  float spread = 150.0f;
  float depth = 0.0f;
  std::vector<Element> elements;

  // sources[0], or this component's own transform without sources.
  Transform& source() const;

  // `count` icons of one type; arrivals report 0, 1, 2, ... in arrival order.
  void Play(int type, int count, Callback callback);
  // One icon per entry of `types`; arrivals report 0, 1, 2, ....
  void Play(const std::vector<int>& types, Callback callback);
  // From each source in [from, to) one icon per entry of `types`; each arrival reports
  // its icon's type.
  void Play(int from, int to, const std::vector<int>& types, Callback callback);

  // Lands every icon in flight now, in launch order.
  void Flush();
  int pendingCount() const;

 protected:
  void OnDisable() override { Flush(); }
  void OnDestroy() override { Flush(); }
  void OnApplicationQuit() override { Flush(); }

 private:
  using Arrival = std::function<void(int type)>;
  // A launched icon whose arrival is still owed. Kept here rather than in the particle,
  // because a scene load ends the particles before this component hears of it.
  struct Flight {
    int id = 0;
    int type = 0;
    Ref<UIParticle> particle;
    std::shared_ptr<Arrival> arrival;
  };
  void Launch(Vector3 start, const std::vector<int>& types, Arrival arrival);
  const Element* ElementOf(int type);
  // Pays a flight once: later calls for the same id do nothing.
  void Land(int id);

  std::vector<Flight> flying_;
  int nextFlight_ = 0;
};

}  // namespace dd
