#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "shell/Range.h"

namespace dd {

class Image;
class RectTransform;

// A burst of confetti fanned out from the component's centre. Pieces start behind the
// screen's content and move in front of it once they begin to fall, so the burst seems
// to come out from behind the panel. Runs on game time; idle between bursts.
class UIParticleSystem : public Component {
 public:
  // One piece of confetti, pooled for the component's life.
  struct Particle {
    Ref<GameObject> gameObject;
    Ref<RectTransform> transform;
    Ref<Image> image;
    float time = 1.0f;
    float timer = 0.0f;
    bool background = true;
    Vector2 velocity;

    void SetShow(bool value) const;
    Vector2 position() const;
    void SetPosition(Vector2 p) const;
    void SetSize(Vector2 s) const;
    void SetScale(float s) const;
    void SetColor(Color c) const;
    void SetParent(RectTransform* layer) const;
  };

  Ref<RectTransform> background;
  Ref<RectTransform> foreground;
  Template prefab;  // an object with a RectTransform and an Image
  int count = 60;
  float angle = 120.0f;  // degrees: the fan's opening
  float radius = 0.0f;
  Range::Float time{1.5f, 2.5f};
  Range::Float velocity{600.0f, 1100.0f};
  Range::Float size{14.0f, 26.0f};
  Vector2 gravity{0.0f, -400.0f};
  AnimationCurve damping = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve scale = AnimationCurve::Constant(0, 1, 1);
  std::vector<Color> colors;

  // Starts a burst; a burst still running is cleared first so no piece is moved twice.
  void Play();
  // Hides every piece and goes idle.
  void Clear();

  const std::vector<Particle>& pool() const { return pool_; }
  size_t activeCount() const { return particles_.size(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void EnsurePool();
  Color NextColor();
  void Step(Particle& p, float dt);

  std::vector<Particle> pool_;
  std::vector<size_t> particles_;  // indices into pool_ of the pieces in flight
  std::vector<Color> list_;        // the colour bag
  bool poolBuilt_ = false;
};

}  // namespace dd
