/*
 * Compares whole lines written by JsonLine with expected text, and Fnv1a64 results with known
 * values. The JsonLine tests go through Written, so field order, separators, escapes and the
 * closing newline are all checked at once.
 */
#include "platform/math/JsonLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace dd {
namespace {

std::string Written(const JsonLine& line) {
  std::ostringstream out;
  line.WriteTo(out);
  return out.str();
}

TEST(JsonLine, FieldsFollowInOrderAndTextsStayValidJson) {
  JsonLine line("turn_end", 42);
  // A quiet NAN has no JSON form and becomes null. The hash is a quoted string of sixteen hex
  // digits, so 0xabc gets thirteen leading zeros.
  line.Int("turn", -3)
      .Text("name", "say \"hi\"\\\n\x01")
      .Vec("at", {1.5f, NAN, -0.125f})
      .Pair("checkers", 7, 8)
      .Hex("hash", 0xabcull);
  EXPECT_EQ(Written(line),
            "{\"event\":\"turn_end\",\"frame\":42,\"turn\":-3,\"name\":\"say \\\"hi\\\"\\\\\\u000a\\u0001\","
            "\"at\":[1.5,null,-0.125],\"checkers\":[7,8],\"hash\":\"0000000000000abc\"}\n");
}

TEST(JsonLine, TruthsAreJsonBooleans) {
  JsonLine line("tutorial_finished", 7);
  line.Bool("success", true).Bool("skipped", false);
  EXPECT_EQ(Written(line), "{\"event\":\"tutorial_finished\",\"frame\":7,\"success\":true,\"skipped\":false}\n");
}

TEST(Fnv1a64, KnownValuesAndOrderMatter) {
  Fnv1a64 empty;
  EXPECT_EQ(empty.value(), 0xcbf29ce484222325ull);
  Fnv1a64 ab, ba;
  ab.Add(1);
  ab.Add(2);
  ba.Add(2);
  ba.Add(1);
  EXPECT_NE(ab.value(), ba.value());
  // One zero byte folded into the offset basis: the FNV-1a prime times the basis.
  Fnv1a64 zero;
  zero.Add(0);
  uint64_t expected = 0xcbf29ce484222325ull;
  // XOR with a zero byte changes nothing, so each byte leaves just a multiplication. Eight rounds
  // mean that Add(0) folds in eight bytes.
  for (int i = 0; i < 8; ++i) expected *= 0x100000001b3ull;
  EXPECT_EQ(zero.value(), expected);
}

}  // namespace
}  // namespace dd
