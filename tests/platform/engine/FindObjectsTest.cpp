// The engine keeps each type's search answer between changes; every kind of change must
// show in the next answer, or a canvas, camera or renderer would be drawn after its end or
// missed after its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace dd;

namespace {

// Marker and Other are unrelated component types, so a search for one must not be answered with
// the other.
struct Marker : Component {};
struct Other : Component {};
// A second base, so the search also finds components through a cross-cast.
struct Tagged {
  virtual ~Tagged() = default;
};
// Tagged does not derive from Component, so its pointer into this object can differ in address
// from the Marker pointer to the same object.
struct TaggedMarker : Marker, Tagged {};

// Joins the owners' names in search order, each followed by a space, so one string comparison
// checks membership, count and order at once. Two hits give "a child ", no hit gives "".
std::string Owners(const Engine& engine) {
  std::string out;
  for (Marker* m : engine.FindObjectsOfType<Marker>()) out += m->gameObject().name() + " ";
  return out;
}

}  // namespace

TEST(FindObjects, EveryChangeShowsInTheNextAnswer) {
  Engine engine({.seed = 1});
  GameObject& a = engine.CreateGameObject("a");
  a.AddComponent<Marker>();
  EXPECT_EQ(Owners(engine), "a ");

  GameObject& parent = engine.CreateGameObject("parent");
  GameObject& child = engine.CreateGameObject("child", &parent.transform());
  EXPECT_EQ(Owners(engine), "a ") << "an object without the type adds nothing";
  child.AddComponent<Other>();
  EXPECT_EQ(Owners(engine), "a ");
  Marker& childMarker = child.AddComponent<Marker>();
  EXPECT_EQ(Owners(engine), "a child ") << "a component added to an object already there";

  parent.SetActive(false);
  EXPECT_EQ(Owners(engine), "a ") << "an inactive parent hides its children";
  parent.SetActive(true);
  EXPECT_EQ(Owners(engine), "a child ");

  // The child's own active flag is not touched in this step. Only its place in the hierarchy
  // changes, so the search has to react to SetParent as well as to SetActive.
  GameObject& hidden = engine.CreateGameObject("hidden");
  hidden.SetActive(false);
  child.transform().SetParent(&hidden.transform(), false);
  EXPECT_EQ(Owners(engine), "a ") << "moved under an inactive object";
  child.transform().SetParent(nullptr, false);
  EXPECT_EQ(Owners(engine), "a child ");

  // Only the component ends here; the child object stays, and childMarker must not be used after
  // the next frame.
  engine.Destroy(childMarker);
  EXPECT_EQ(Owners(engine), "a ") << "an ended component is gone at once, before the frame's end";
  engine.Frame(0.01f);
  EXPECT_EQ(Owners(engine), "a ");

  engine.Destroy(a);
  EXPECT_EQ(Owners(engine), "");
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
  engine.Frame(0.01f);

  // The template adds the derived type, yet Owners finds it by asking for Marker: a search matches
  // subclasses too.
  engine.templates().Register({"Tagged", [](GameObject& go) { go.AddComponent<TaggedMarker>(); }});
  GameObject* copy = engine.Instantiate("Tagged");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Owners(engine), "Tagged ");
  ASSERT_EQ(engine.FindObjectsOfType<Tagged>().size(), 1u);
  // The expected pointer comes from a cross-cast, because the Marker address itself need not equal
  // the Tagged one.
  EXPECT_EQ(engine.FindObjectOfType<Tagged>(), dynamic_cast<Tagged*>(copy->GetComponent<Marker>()));
}

// The Watcher sits on the dying object and searches from its own OnDestroy. The Marker beside it
// must already be left out, so only "stays" is recorded.
TEST(FindObjects, AHandlerThatSearchesWhileObjectsEndNeverSeesThem) {
  struct Watcher : Component {
    std::vector<std::string>* seen = nullptr;
    void OnDestroy() override {
      for (Marker* m : engine().FindObjectsOfType<Marker>()) seen->push_back(m->gameObject().name());
    }
  };
  Engine engine({.seed = 1});
  std::vector<std::string> seen;
  engine.CreateGameObject("stays").AddComponent<Marker>();
  GameObject& going = engine.CreateGameObject("going");
  going.AddComponent<Marker>();
  going.AddComponent<Watcher>().seen = &seen;
  // This search produces an answer holding both objects before the end, so a stale answer would
  // show up in the handler.
  EXPECT_EQ(Owners(engine), "stays going ");
  engine.Destroy(going);
  // OnDestroy has to be over before the test returns: seen is declared after the engine and is
  // therefore destroyed first.
  engine.Frame(0.01f);
  EXPECT_EQ(seen, std::vector<std::string>{"stays"});
  EXPECT_EQ(Owners(engine), "stays ");
}

// GetComponent answers with the earliest living match. With a Marker and then a TaggedMarker
// added, it gives the first until that one ends, then the second, then null.
TEST(FindObjects, AnObjectsFirstComponentOfATypeFollowsItsEnd) {
  Engine engine({.seed = 1});
  GameObject& o = engine.CreateGameObject("o");
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
  Marker& first = o.AddComponent<Marker>();
  EXPECT_EQ(o.GetComponent<Marker>(), &first);
  TaggedMarker& second = o.AddComponent<TaggedMarker>();
  EXPECT_EQ(o.GetComponent<Marker>(), &first) << "a later component does not take the first's place";
  EXPECT_EQ(o.GetComponent<Tagged>(), static_cast<Tagged*>(&second)) << "asked as another type";
  EXPECT_EQ(o.GetComponent<Marker>(), &first);
  engine.Destroy(first);
  EXPECT_EQ(o.GetComponent<Marker>(), &second) << "an ended component is skipped at once";
  engine.Frame(0.01f);
  EXPECT_EQ(o.GetComponent<Marker>(), &second);
  engine.Destroy(second);
  engine.Frame(0.01f);
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(o.GetComponent<Tagged>(), nullptr);
  // A type asked for after the object has lost its earlier components must still be found once it
  // is added.
  Other& other = o.AddComponent<Other>();
  EXPECT_EQ(o.GetComponent<Other>(), &other);
}
