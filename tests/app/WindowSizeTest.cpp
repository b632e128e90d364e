/*
 * Pins down how the first window size is picked and how it survives between runs. Choose takes a
 * requested size first, then a remembered one if it is in range and fits the display, then a size
 * derived from the display. Parse reads the text form, while Save and Load share two integer
 * preferences and apply the same kind of sanity check.
 */
#include "app/WindowSize.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/storage/MemoryPreferences.h"

using namespace dd;

namespace {

using Size = std::optional<WindowSize>;

TEST(WindowSize, OpensAsAskedAsLeftOrToFitTheDisplaysOrientation) {
  struct Case {
    const char* name;
    Size requested, remembered, usable;
    WindowSize expected;
  };
  // The derived sizes agree with a 16:9 shape, turned upright on a portrait display, kept within
  // 85% of it and rounded down. For 1920x1040 the height limits: 1040 * 0.85 = 884 and 884 * 16 /
  // 9 = 1571. For 1000x1000 the width limits: 850 * 9 / 16 = 478.
  const Case cases[] = {
      {"asked: exactly that, even past the display",
       WindowSize{720, 1280},
       WindowSize{900, 700},
       WindowSize{1280, 720},
       {720, 1280}},
      {"remembered and fitting", std::nullopt, WindowSize{900, 700}, WindowSize{1920, 1040}, {900, 700}},
      {"remembered but too big for this display: as a first run",
       std::nullopt,
       WindowSize{1600, 1000},
       WindowSize{800, 1280},
       {612, 1088}},
      {"remembered at the display's very size",
       std::nullopt,
       WindowSize{800, 1280},
       WindowSize{800, 1280},
       {800, 1280}},
      {"portrait display: an upright window", std::nullopt, std::nullopt, WindowSize{720, 1280}, {612, 1088}},
      {"landscape display", std::nullopt, std::nullopt, WindowSize{1920, 1040}, {1571, 884}},
      {"square display: landscape, within the width", std::nullopt, std::nullopt, WindowSize{1000, 1000}, {850, 478}},
      {"no display known", std::nullopt, std::nullopt, std::nullopt, {1280, 720}},
      {"no display, remembered", std::nullopt, WindowSize{700, 900}, std::nullopt, {700, 900}},
      {"a remembered size out of range is ignored",
       std::nullopt,
       WindowSize{20, 20},
       WindowSize{720, 1280},
       {612, 1088}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSize got = WindowSize::Choose(c.requested, c.remembered, c.usable);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    // A requested size is exempt, since the first case keeps a height of 1280 on a display 720
    // high.
    if (!c.requested && c.usable) {
      EXPECT_LE(got.width, c.usable->width);
      EXPECT_LE(got.height, c.usable->height);
    }
  }
}

TEST(WindowSize, ParsesWidthByHeightAndNothingElse) {
  EXPECT_EQ(WindowSize::Parse("720x1280"), (WindowSize{720, 1280}));
  EXPECT_EQ(WindowSize::Parse("200x16384"), (WindowSize{200, 16384}));
  // 199 and 16385 lie one step outside the accepted limits, and the eleven-digit width does not
  // fit a 32-bit int.
  for (const char* bad : {"", "720", "x1280", "720x", "720X1280", "720x1280x3", "-720x1280", "+720x1280", "720x+1280",
                          "199x600", "800x16385", "720 x1280", "720x1280 ", "axb", "99999999999x720"})
    EXPECT_FALSE(WindowSize::Parse(bad)) << bad;
}

TEST(WindowSize, RemembersOnlySaneSizes) {
  MemoryPreferences prefs;
  EXPECT_FALSE(WindowSize::Load(prefs));
  WindowSize{900, 700}.Save(prefs);
  EXPECT_EQ(WindowSize::Load(prefs), (WindowSize{900, 700}));
  WindowSize{0, 0}.Save(prefs);  // refused: the last good size stays
  EXPECT_EQ(WindowSize::Load(prefs), (WindowSize{900, 700}));
  // Stored data is outside input: a broken value means "not remembered".
  prefs.SetInt(WindowSize::HEIGHT_KEY, -5);
  // The width stored is still a good 900, so one bad half is enough to reject the pair.
  EXPECT_FALSE(WindowSize::Load(prefs));
  prefs.SetString(WindowSize::HEIGHT_KEY, "tall");
  EXPECT_FALSE(WindowSize::Load(prefs));
}

}  // namespace
