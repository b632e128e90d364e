/*
 * Covers two separate things: the arithmetic of object transforms, and the choice of a language
 * from locale settings. The transform tests compare world positions and rotations before and after
 * a change of parent or a call that should change nothing. The language tests are tables of inputs
 * and expected results, with the environment passed in as a lookup function, so they do not depend
 * on the machine's own settings.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SystemLanguage.h"

using namespace dd;

TEST(Transform, ReparentingKeepsTheWorldPose) {
  Engine engine({.seed = 1});
  GameObject& parent = engine.CreateGameObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  // A quarter turn about y takes forward to right, which the direction check below relies on. With
  // the scale of 2, a direction that was wrongly scaled would come out with length 2.
  parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = engine.CreateGameObject("child");
  child.transform().SetPosition({1, 2, 3});
  // The child's local values must be recomputed here to keep the world position (1, 2, 3). When
  // the parent then moves by 10 along x, the child follows to (11, 2, 3).
  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(child.transform().position(), Vector3(1, 2, 3));
  parent.transform().SetPosition({20, 0, 0});
  EXPECT_EQ(child.transform().position(), Vector3(11, 2, 3));
  Vector3 local = parent.transform().InverseTransformPoint({5, 5, 5});
  EXPECT_EQ(parent.transform().TransformPoint(local), Vector3(5, 5, 5));
  // Directions turn but do not scale.
  EXPECT_EQ(parent.transform().TransformDirection(Vector3::forward()), Vector3::right());
  child.transform().SetParent(nullptr);
  EXPECT_EQ(child.transform().position(), Vector3(11, 2, 3));
}

// The direction to look along has zero length here, so no rotation can be derived from it and the
// old one must stay.
TEST(Transform, LookAtItsOwnPositionLeavesTheRotation) {
  Engine engine({.seed = 1});
  GameObject& go = engine.CreateGameObject("x");
  go.transform().SetRotation(Quaternion::Euler(0, 30, 0));
  go.transform().LookAt(go.transform().position());
  EXPECT_EQ(go.transform().rotation(), Quaternion::Euler(0, 30, 0));
}

// The language part alone decides: territory and encoding may follow, as in "ru_RU.UTF-8", or be
// absent, as in "ja". An empty string gives Unknown, like C and POSIX.
TEST(SystemLanguage, LocalesMapToLanguagesAndCMeansNone) {
  struct Case { const char* locale; SystemLanguage expected; };
  const Case cases[] = {{"ru_RU.UTF-8", SystemLanguage::Russian}, {"ja", SystemLanguage::Japanese},
                        {"en-GB", SystemLanguage::English},       {"C", SystemLanguage::Unknown},
                        {"POSIX", SystemLanguage::Unknown},       {"", SystemLanguage::Unknown}};
  for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.expected) << c.locale;
}

TEST(SystemLanguage, TheEnvironmentFollowsTheLocaleRules) {
  using L = SystemLanguage;
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::vector<L> expected;
  };
  // The first non-empty of LC_ALL, LC_MESSAGES and LANG is the locale. If there is none, or it is
  // C or POSIX, the answer is empty whatever LANGUAGE says. Otherwise a non-empty LANGUAGE takes
  // over completely: with LANG de_DE, "ja:xx" gives Japanese alone, since xx is not known and
  // German is not added as a fallback.
  const Case cases[] = {
      {"nothing set", {}, {}},
      {"LANG alone", {{"LANG", "ru_RU.UTF-8"}}, {L::Russian}},
      {"LC_MESSAGES over LANG", {{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, {L::Japanese}},
      {"LC_ALL over both", {{"LANG", "ru_RU"}, {"LC_MESSAGES", "ja_JP"}, {"LC_ALL", "de_DE"}}, {L::German}},
      {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "ru_RU"}}, {L::Russian}},
      {"LANGUAGE is a priority list", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:ru"}}, {L::French, L::Russian}},
      {"LANGUAGE replaces the locale", {{"LANG", "de_DE"}, {"LANGUAGE", "ja:xx"}}, {L::Japanese}},
      {"empty LANGUAGE is unset", {{"LANG", "de_DE"}, {"LANGUAGE", ""}}, {L::German}},
      {"a C locale ignores LANGUAGE", {{"LC_ALL", "C"}, {"LANG", "ru_RU"}, {"LANGUAGE", "ru"}}, {}},
      {"POSIX too", {{"LANG", "POSIX"}, {"LANGUAGE", "ja"}}, {}},
      {"no locale ignores LANGUAGE", {{"LANGUAGE", "ru"}}, {}},
      {"LC_ALL C over a LANG", {{"LC_ALL", "C"}, {"LANG", "ru_RU"}}, {}},
  };
  for (const Case& c : cases) {
    // Answers like getenv: null for a missing name, a string for a present one, even if empty. The
    // unset and empty cases thus reach the function as different inputs. The pointers stay valid
    // because the maps in cases are not changed.
    auto env = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(SystemLanguagesFromEnvironment(env), c.expected) << c.what;
  }
}
