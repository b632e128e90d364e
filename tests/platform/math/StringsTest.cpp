/*
 * Checks the Strings helpers for formatting, trimming, splitting, removing and integer parsing,
 * mainly at their edge cases.
 */
#include <gtest/gtest.h>

#include "platform/math/Strings.h"

using namespace dd;

TEST(Strings, FormatReplacesIndicesAndLeavesTheRest) {
  // An index with no argument stays as written, and so does one too large for an int. Doubled
  // braces are no escape: the inner {0} is replaced and the outer pair remains.
  const struct { const char* pattern; const char* expected; } cases[] = {
      {"{0} vs {1}", "Ann vs Bob"}, {"{1}-{0}-{1}", "Bob-Ann-Bob"}, {"{2} left", "{2} left"},
      {"{x} {} {0", "{x} {} {0"},   {"{{0}}", "{Ann}"},              {"no braces", "no braces"},
      {"{99999999999}", "{99999999999}"}};
  for (auto c : cases) EXPECT_EQ(Strings::Format(c.pattern, {"Ann", "Bob"}), c.expected) << c.pattern;
  EXPECT_EQ(Strings::Format("{0}", {}), "{0}");
  EXPECT_EQ(Strings::Format("{0}", {"{1}", "x"}), "{1}");  // arguments are not re-expanded
}

TEST(Strings, TrimSplitContainsRemove) {
  EXPECT_EQ(Strings::Trim(" \t key \r\n"), "key");
  EXPECT_EQ(Strings::Trim(" \n "), "");
  EXPECT_EQ(Strings::Split("eu=Room 7", '='), (std::vector<std::string>{"eu", "Room 7"}));
  // Empty parts are kept, so n separators give n + 1 parts. Empty text therefore gives one empty
  // string, not an empty list.
  EXPECT_EQ(Strings::Split("a==b", '='), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Strings::Split("", '='), (std::vector<std::string>{""}));
  EXPECT_TRUE(Strings::Contains("hello", "ell"));
  EXPECT_FALSE(Strings::Contains("hello", "elo"));
  EXPECT_EQ(Strings::RemoveAll("/*a*/ b /*c", "/*"), "a*/ b c");
  // Removing an empty string leaves the text as it is.
  EXPECT_EQ(Strings::RemoveAll("abc", ""), "abc");
}

TEST(Strings, ParseIntAcceptsOnlyWholeDecimalInts) {
  EXPECT_EQ(Strings::ParseInt(" 42 "), 42);
  EXPECT_EQ(Strings::ParseInt("-7"), -7);
  EXPECT_EQ(Strings::ParseInt("+3"), 3);
  // Spaces around the number are fine, but anything else left over is refused, and so is a value
  // beyond int.
  for (const char* bad : {"", "  ", "4x", "1.5", "99999999999", "--1", "+"}) EXPECT_FALSE(Strings::ParseInt(bad)) << bad;
}
