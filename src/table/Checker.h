#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "table/InteractiveElement.h"

namespace dd {

class Engine;
class ExplosionAnimation;
class Mesh;
class MeshRenderer;
class Playground;
class Random;
class Rigidbody;
class RigidbodyData;
class SoundEffect;
class TrailRenderer;
class Transform;
struct Material;
struct Template;

// One playing piece: a disc owned by a side, driven by physics once struck. It plays
// its collision sounds, keeps itself flat on the table at rest, pushes itself out of a
// checker it overlaps and decides by itself when it has left the table, which it
// reports once through the removal callback the driver gave it. Copies come from the
// scene pool and go back there at the end of a round.
class Checker : public InteractiveElement {
 public:
  static constexpr const char* TAG = "Checker";
  static constexpr const char* TABLE = "Table";
  // The tag of the ground below the table, where a fallen checker ends its fall.
  static constexpr const char* FLOOR = "Floor";

  enum class Impact { Obstacle = 0, Table = 1 };

  struct CollisionEffect {
    std::shared_ptr<SoundEffect> soundEffect;  // shared by every copy of a template
    AnimationCurve velocityToVolume;           // speed → volume (0..1)
    // Plays at velocityToVolume(velocity); silent without a sound effect.
    void Play(Random& random, float velocity) const;
  };

  struct View {
    struct Skin {
      std::shared_ptr<const Material> normal;
      std::shared_ptr<const Material> selected;
      // By side shape: the disc with this skin's motif. Shared by every copy of the
      // template, so a skin costs its meshes once, not once per checker.
      std::vector<std::shared_ptr<const Mesh>> meshes;
    };
    Ref<MeshRenderer> renderer;    // draws the disc
    Ref<TrailRenderer> trail;      // the motion trail
    Ref<MeshRenderer> meshFilter;  // receives the disc's mesh (the renderer itself here)
    std::vector<Skin> skins;       // by skin index

    // Trail on and cleared; the skin's materials and its mesh for the side's shape (an
    // unknown skin draws skin 0); the normal material shown.
    void Init(int type, int skin);
    // The trail stops emitting; what it laid fades by age.
    void Release();
    void SetSelected(bool value);

   private:
    std::shared_ptr<const Material> normal_;
    std::shared_ptr<const Material> selected_;
  };

  using HitCallback = std::function<void(Checker&, Impact)>;
  using RemovalCallback = std::function<void(Checker&)>;

  int id = 0;
  View view;
  Ref<Rigidbody> body;
  Transform* root = nullptr;  // carries position and rotation; the checker's own when unset
  Bounds bounds;              // the disc's extent in root's space
  float minBoundsRange = 0.35f;
  float minVelocity = 0.001f;
  CollisionEffect checkerCollision;
  CollisionEffect tableCollision;
  Ref<ExplosionAnimation> explosionAnimation;
  HitCallback onHit;

  // A pooled copy of the template at the pose, active; none when the template builds
  // no Checker (the stray copy goes back to the pool).
  static Checker* Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation);

  // Prepares a copy for a round: side, number, skin, table and removal callback; in
  // play, at rest, held on the table plane, registered with the touch router and not
  // pickable until its side's turn.
  void Init(int id, int type, int skin, Playground& playground, RemovalCallback callback = {});
  // Adds `force` over one physics step. A force that is not finite is refused (false),
  // with a log line, and the body is left alone.
  bool Hit(Vector3 force);
  void Sleep();
  // Leaves the touch router.
  void Release();
  // Deactivates the copy and gives it back to the pool.
  void Remove();
  // Body state into `data` (its index is not touched).
  void Fill(RigidbodyData& data) const;
  // Applies a received state unless the local body is already further along the same
  // path, in which case `data` is overwritten with the local state.
  void Sync(RigidbodyData& data, const RigidbodyData& lastData);
  // Blown off the table by a mine: leaves play at once and flies off; does nothing when
  // no longer in play, so the removal callback runs once.
  void Explode(Vector3 vector);
  // Places root directly (turn replay) and applies the out-of-table test.
  void Move(Vector3 point, Quaternion rotation);
  // Puts the disc at a pose and at rest at once, body included, without the
  // out-of-table test: where a replay or a recorded shot ends, both tables must hold
  // exactly the same poses, and a body left awake would drift off them.
  void Place(Vector3 point, Quaternion rotation);

  bool inGame() const { return inGame_; }
  int type() const { return type_; }
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 center() const;
  Vector3 extents() const { return bounds.extents; }
  bool isMoving() const;
  // Fell off the table and reached the floor: still, out of sight, out of the world.
  bool settled() const { return settled_; }
  bool syncable() const;
  Playground* playground() const { return playground_.get(); }

  // Pushes this checker out to 2 × minBoundsRange from `other` along the line between
  // their centres (along x when the centres coincide), keeping its height; only while
  // it stands inside the table bounds. Runs on every physics step two checkers in play
  // touch.
  void CorrectOverlap(Vector3 other);

  Vector3 pivot() const override { return position(); }
  void SetSelect(bool value) override { view.SetSelected(value); }

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

 private:
  void Settle();
  Transform& rootTransform() const;
  // Out of play by the table's edge: constraints lifted, trail off, reported once.
  void Leave();
  void ReportRemoved();
  void OnLanding(Vector3 force, Vector3 torque);

  RemovalCallback callback_;
  Ref<Playground> playground_;
  bool inGame_ = false;
  bool settled_ = false;
  int type_ = 0;
};

}  // namespace dd
