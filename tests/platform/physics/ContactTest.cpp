#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace dd::test {
namespace {

std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Begin once, stays while touching, end once, with nothing between the pair after.
void ExpectOneContactStory(const std::vector<std::string>& lines, const std::string& self, const std::string& other) {
  ASSERT_GE(lines.size(), 2u) << self;
  EXPECT_EQ(lines.front(), self + " enter " + other);
  EXPECT_EQ(lines.back(), self + " exit " + other);
  for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], self + " stay " + other);
}

TEST(PhysicsContacts, MovingDiscAndStaticWallBothHearBeginStayEnd) {
  Table t;
  std::vector<std::string> log;
  GameObject& wall = t.Wall("wall", {0.3f, 0.05f, 0}, {0.05f, 0.1f, 0.4f});
  wall.AddComponent<Recorder>(log);
  Rigidbody& disc = t.Disc("disc", {0, 0, 0});
  disc.gameObject().AddComponent<Recorder>(log);
  disc.SetVelocity({1.5f, 0, 0});
  float slowest = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    t.engine.Frame(1.0f / 60);
    slowest = std::min(slowest, disc.velocity().x);
  }
  EXPECT_LT(slowest, -0.5f);  // bounced back
  ExpectOneContactStory(Only(log, "wall "), "wall", "disc");
  std::vector<std::string> discWall;
  for (const auto& line : Only(log, "disc "))
    if (line.find(" wall") != std::string::npos) discWall.push_back(line);
  ExpectOneContactStory(discWall, "disc", "wall");
}

TEST(PhysicsContacts, CollisionRecordNamesTheOtherSideAndTheImpact) {
  struct Probe : Component {
    Collision seen;
    int begins = 0;
    Vector3 ownVelocity;
    void OnCollisionEnter(const Collision& c) override {
      if (c.gameObject->name() != "b") return;
      ++begins;
      seen = c;
      ownVelocity = gameObject().GetComponent<Rigidbody>()->velocity();
    }
  };
  Table t;
  Rigidbody& a = t.Disc("a", {0, 0, 0});
  t.Disc("b", {0.2f, 0, 0});
  Probe& probe = a.gameObject().AddComponent<Probe>();
  a.SetVelocity({1, 0, 0});
  t.Run(0.5f);
  ASSERT_EQ(probe.begins, 1);
  EXPECT_EQ(probe.seen.collider->gameObject().name(), "b");
  EXPECT_NEAR(probe.seen.normal.x, -1.0f, 0.02f);  // from b towards a
  // Friction leaves a with about 0.67 m/s when it reaches b.
  EXPECT_GT(probe.seen.relativeVelocity.x, 0.6f);  // before the solve: a still closing in
  EXPECT_LT(probe.ownVelocity.x, 0.1f);            // after the solve: a gave its speed away
  EXPECT_GT(probe.seen.impulse, 0.0f);
}

// Contacts skip the components that have shown they have no handler of that kind:
// that must never keep a handler from hearing, whether it sits beside such components,
// overrides only some of the callbacks, or arrives while the contact lasts.
TEST(PhysicsContacts, EveryHandlerHearsItsContactsWhateverElseTheObjectCarries) {
  struct EnterOnly : Component {
    int begins = 0;
    void OnCollisionEnter(const Collision&) override { ++begins; }
  };
  struct StayOnly : Component {
    int stays = 0;
    void OnCollisionStay(const Collision&) override { ++stays; }
  };
  struct Silent : Component {};
  Table t;
  Rigidbody& disc = t.Disc("disc", {0, 0, 0});
  // Free to tilt, so that it keeps touching the table (a disc held flat does not).
  disc.SetConstraints(Rigidbody::None);
  GameObject& go = disc.gameObject();
  go.AddComponent<Silent>();
  EnterOnly& enters = go.AddComponent<EnterOnly>();
  StayOnly& stays = go.AddComponent<StayOnly>();
  t.Steps(10);
  EXPECT_EQ(enters.begins, 1) << "the table, once";
  EXPECT_GE(stays.stays, 8);

  // Added while the disc rests on the table: it hears the stays from its first step.
  std::vector<std::string> log;
  go.AddComponent<Recorder>(log);
  EnterOnly& lateEnters = go.AddComponent<EnterOnly>();
  int staysBefore = stays.stays;
  t.Steps(5);
  EXPECT_EQ(log, std::vector<std::string>(5, "disc stay Table"));
  EXPECT_EQ(stays.stays, staysBefore + 5);
  EXPECT_EQ(lateEnters.begins, 0);

  // A second disc brings new begins to both enter handlers; held flat again first, so
  // that a knock cannot lift the disc off the table and back for a begin of its own.
  disc.SetConstraints(kOnPlane);
  Rigidbody& other = t.Disc("other", {0.2f, 0, 0});
  other.SetVelocity({-1.0f, 0, 0});
  t.Run(0.3f);
  EXPECT_EQ(enters.begins, 2);
  EXPECT_EQ(lateEnters.begins, 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "disc enter other"), log.end());
}

// A disc held flat on the plane has nothing to do with the static surface under it,
// so it makes no contact there; a disc that may tilt or fall does, and so does one let
// go of the plane, at once. Walls standing on the table touch both kinds.
TEST(PhysicsContacts, OnlyADiscThatMayTiltOrFallTouchesTheTableUnderIt) {
  struct Case {
    unsigned constraints;
    bool touchesTable;
  };
  for (Case c : {Case{kOnPlane, false}, Case{Rigidbody::FreezePositionY, true}, Case{Rigidbody::None, true}}) {
    Table t;
    std::vector<std::string> log;
    t.Wall("wall", {0.2f, 0.05f, 0}, {0.1f, 0.1f, 0.4f});
    Rigidbody& disc = t.Disc("disc", {0, 0, 0});
    disc.SetConstraints(c.constraints);
    disc.gameObject().AddComponent<Recorder>(log);
    disc.SetVelocity({1.0f, 0, 0});
    t.Run(0.3f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "disc enter Table"), c.touchesTable ? 1 : 0) << c.constraints;
    EXPECT_EQ(std::count(log.begin(), log.end(), "disc enter wall"), 1) << c.constraints;
    if (c.constraints != kOnPlane) continue;
    disc.SetConstraints(Rigidbody::None);
    t.Steps(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "disc enter Table"), 1) << "let go of the plane";
  }
}

TEST(PhysicsContacts, DeactivatedOrKinematicBodyEndsItsContacts) {
  for (bool kinematic : {false, true}) {
    Table t;
    std::vector<std::string> log;
    GameObject& wall = t.Wall("wall", {0.0f, 0.05f, 0}, {0.1f, 0.1f, 0.1f});
    wall.AddComponent<Recorder>(log);
    // Pressed 3 mm into the wall's face: at this size Bullet sees a cylinder about 2 mm
    // short of a box, so a lighter touch would not count as touching.
    Rigidbody& disc = t.Disc("disc", {0.05f + kDiscRadius - 0.003f, 0, 0});
    t.Steps(3);
    ASSERT_FALSE(Only(log, "wall ").empty());
    EXPECT_EQ(Only(log, "wall ").front(), "wall enter disc");
    log.clear();
    if (kinematic)
      disc.SetKinematic(true);
    else
      disc.gameObject().SetActive(false);
    t.Steps(3);
    EXPECT_EQ(Only(log, "wall "), std::vector<std::string>{"wall exit disc"}) << kinematic;
  }
}

// A mine-like static collider that blows up on its first contact: switches its own
// collider off, queries the world and freezes the body that hit it.
class Blast : public Component {
 public:
  int blasts = 0;
  int found = 0;

 protected:
  void OnCollisionEnter(const Collision& c) override {
    ++blasts;
    gameObject().GetComponent<SphereCollider>()->SetEnabled(false);
    Collider* hits[100];
    found = engine().services().Get<PhysicsWorld>()->OverlapSphere(transform().position(), 0.2f, hits);
    if (auto* rb = c.gameObject->GetComponent<Rigidbody>()) {
      rb->Sleep();
      rb->SetKinematic(true);
    }
  }
};

TEST(PhysicsContacts, CallbacksMayChangeTheWorldDuringDispatch) {
  Table t;
  std::vector<std::string> log;
  GameObject& mine = t.engine.CreateGameObject("mine");
  mine.transform().SetPosition({0.2f, kDiscHeight / 2, 0});
  mine.AddComponent<SphereCollider>(0.02f);
  Blast& blast = mine.AddComponent<Blast>();
  mine.AddComponent<Recorder>(log);
  // Two discs reach the mine in the same step from both sides.
  Rigidbody& left = t.Disc("left", {0.0f, 0, 0});
  Rigidbody& right = t.Disc("right", {0.4f, 0, 0});
  left.SetVelocity({1, 0, 0});
  right.SetVelocity({-1, 0, 0});
  t.Run(0.5f);
  EXPECT_EQ(blast.blasts, 1);
  EXPECT_GE(blast.found, 1);  // the discs near it, never the switched-off mine
  EXPECT_TRUE(left.isKinematic() != right.isKinematic());
  // The mine heard its begin and then one end; the other disc's begin never came.
  auto mineLines = Only(log, "mine ");
  ASSERT_FALSE(mineLines.empty());
  EXPECT_EQ(mineLines.front().rfind("mine enter", 0), 0u);
  EXPECT_EQ(std::count_if(mineLines.begin(), mineLines.end(),
                          [](const std::string& l) { return l.rfind("mine enter", 0) == 0; }),
            1);
  Collider* after[100];
  int n = t.world.OverlapSphere(mine.transform().position(), 0.01f, after);
  for (int i = 0; i < n; ++i) EXPECT_NE(after[i]->gameObject().name(), "mine");
}

TEST(PhysicsContacts, KinematicBodyMovedByItsTransformPushesADisc) {
  Table t;
  GameObject& pusher = t.engine.CreateGameObject("pusher");
  pusher.transform().SetPosition({-0.2f, 0.05f, 0});
  pusher.AddComponent<BoxCollider>(Vector3{0.05f, 0.1f, 0.2f});
  pusher.AddComponent<Rigidbody>().SetKinematic(true);
  Rigidbody& disc = t.Disc("disc", {0.0f, 0, 0});
  float fastest = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    // 0.5 m/s, written once a frame as a moving obstacle does.
    pusher.transform().Translate({0.5f / 60, 0, 0});
    t.engine.Frame(1.0f / 60);
    fastest = std::max(fastest, disc.velocity().x);
    float gap = disc.transform().position().x - pusher.transform().position().x;
    EXPECT_GT(gap, 0.025f + kDiscRadius - 0.01f) << frame;  // shoved, never swallowed
  }
  EXPECT_GT(disc.transform().position().x, 0.15f);
  EXPECT_GT(fastest, 0.45f);
  EXPECT_LT(fastest, 1.5f);  // the speed of the motion, not of a jump
}

// A world with every body asleep skips its steps; a kinematic body carried into a
// sleeping disc, by its transform or by MovePosition, must still wake and push it.
TEST(PhysicsContacts, KinematicBodyCarriedIntoASleepingWorldPushesADisc) {
  for (bool byMovePosition : {false, true}) {
    Table t;
    GameObject& pusher = t.engine.CreateGameObject("pusher");
    pusher.transform().SetPosition({-0.2f, 0.05f, 0});
    pusher.AddComponent<BoxCollider>(Vector3{0.05f, 0.1f, 0.2f});
    Rigidbody& body = pusher.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    Rigidbody& disc = t.Disc("disc", {0.0f, 0, 0});
    disc.Sleep();
    t.Steps(5);
    ASSERT_TRUE(disc.IsSleeping());
    for (int frame = 0; frame < 40; ++frame) {
      const Vector3 next = pusher.transform().position() + Vector3{0.5f / 60, 0, 0};
      if (byMovePosition)
        body.MovePosition(next);
      else
        pusher.transform().SetPosition(next);
      t.engine.Frame(1.0f / 60);
    }
    EXPECT_GT(disc.transform().position().x, 0.05f) << byMovePosition;
  }
}

TEST(PhysicsContacts, BodyThatDetectsNoCollisionsMeetsNothingButQueriesSeeIt) {
  Table t;
  std::vector<std::string> log;
  GameObject& wall = t.Wall("wall", {0.0f, 0.05f, 0}, {0.1f, 0.1f, 0.1f});
  wall.AddComponent<Recorder>(log);
  Rigidbody& pressed = t.Disc("pressed", {0.05f + kDiscRadius - 0.003f, 0, 0});
  t.Steps(3);
  ASSERT_FALSE(Only(log, "wall ").empty());
  log.clear();
  pressed.SetDetectCollisions(false);
  t.Steps(3);
  EXPECT_EQ(Only(log, "wall "), std::vector<std::string>{"wall exit pressed"});

  // A kinematic pusher that detects nothing sweeps through a resting disc.
  GameObject& pusher = t.engine.CreateGameObject("pusher");
  pusher.transform().SetPosition({-0.3f, 0.05f, 0.3f});
  pusher.AddComponent<BoxCollider>(Vector3{0.05f, 0.1f, 0.2f});
  pusher.AddComponent<Recorder>(log);
  Rigidbody& body = pusher.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  body.SetDetectCollisions(false);
  Rigidbody& disc = t.Disc("disc", {-0.1f, 0, 0.3f});
  bool seen = false;
  for (int frame = 0; frame < 40; ++frame) {
    pusher.transform().Translate({0.5f / 60, 0, 0});
    t.engine.Frame(1.0f / 60);
    Collider* hits[8];
    int n = t.world.OverlapSphere(disc.transform().position(), kDiscRadius, hits);
    for (int i = 0; i < n; ++i) seen = seen || &hits[i]->gameObject() == &pusher;
  }
  EXPECT_GT(pusher.transform().position().x, disc.transform().position().x + 0.1f) << "it passed the disc";
  EXPECT_EQ(disc.velocity(), Vector3::zero());
  EXPECT_EQ(disc.transform().position().x, -0.1f);
  EXPECT_TRUE(Only(log, "pusher ").empty());
  EXPECT_TRUE(seen) << "queries still find it";

  // Detecting again, it pushes as any kinematic body does.
  body.SetDetectCollisions(true);
  for (int frame = 0; frame < 40; ++frame) {
    pusher.transform().Translate({-0.5f / 60, 0, 0});
    t.engine.Frame(1.0f / 60);
  }
  EXPECT_LT(disc.velocity().x, -0.1f);
}

}  // namespace
}  // namespace dd::test
