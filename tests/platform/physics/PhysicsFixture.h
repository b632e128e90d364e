/*
 * Builds the small scene that the physics tests share: an engine, its physics world and a static
 * table, with helpers that add discs and walls and advance time. Tests place objects, set
 * velocities or forces, then step the engine and read back the bodies or the lines a Recorder has
 * logged.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Collision.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace dd::test {

constexpr float kStep = 1.0f / 120.0f;
constexpr float kDiscRadius = 0.03f;
constexpr float kDiscHeight = 0.02f;
// Leaves sliding in x and z and spin about y free.
constexpr unsigned kOnPlane = Rigidbody::FreezePositionY | Rigidbody::FreezeRotationX | Rigidbody::FreezeRotationZ;

// Writes "<object> enter|stay|exit <other>" for every callback its object hears.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}

 protected:
  void OnCollisionEnter(const Collision& c) override { Write("enter", c); }
  void OnCollisionStay(const Collision& c) override { Write("stay", c); }
  void OnCollisionExit(const Collision& c) override { Write("exit", c); }

 private:
  void Write(const char* what, const Collision& c) {
    log_.push_back(gameObject().name() + " " + what + " " + c.gameObject->name());
  }
  // Held by reference, so the caller's vector must outlive the component; several recorders may
  // share one log, which then keeps the order of their callbacks.
  std::vector<std::string>& log_;
};

// An engine with a physics world and a table whose top is the plane y = 0.
struct Table {
  // Declared before world because members initialise in declaration order and Install needs a
  // constructed engine.
  Engine engine{Engine::Options{.seed = 1}};
  PhysicsWorld& world = PhysicsWorld::Install(engine);

  explicit Table(float size = 1.2f) {
    GameObject& top = engine.CreateGameObject("Table");
    top.SetTag("Table");
    // Half the 0.1 thickness below zero, which puts the top face at y = 0.
    top.transform().SetPosition({0, -0.05f, 0});
    top.AddComponent<BoxCollider>(Vector3{size, 0.1f, size});
  }

  // A disc resting on the table, held to its plane.
  Rigidbody& Disc(const std::string& name, Vector3 at, float drag = 0.0f) {
    GameObject& go = engine.CreateGameObject(name);
    go.SetTag("Checker");
    // The height in at.y is ignored: the centre goes to 0.01, half of kDiscHeight, so the
    // underside lies at y = 0.
    go.transform().SetPosition({at.x, kDiscHeight / 2, at.z});
    go.AddComponent<CylinderCollider>(kDiscRadius, kDiscHeight).SetBounciness(0.9f);
    Rigidbody& rb = go.AddComponent<Rigidbody>(0.01f);
    rb.SetDrag(drag);
    rb.SetAngularDrag(0.0f);
    rb.SetConstraints(kOnPlane);
    return rb;
  }

  // Static, as it gets no Rigidbody. The position is the centre and size the full extents: at y =
  // 0.5 with height 0.2 the top is at 0.6.
  GameObject& Wall(const std::string& name, Vector3 at, Vector3 size) {
    GameObject& go = engine.CreateGameObject(name);
    go.SetTag("Obstacle");
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>(size).SetBounciness(1.0f);
    return go;
  }

  void Run(float seconds) {
    // Rounds to the nearest whole frame: 0.76 s is 45.6 frames, so 46 are run.
    int frames = int(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }
};

}  // namespace dd::test
