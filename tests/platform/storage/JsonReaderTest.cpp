#include "platform/storage/JsonReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace dd {
namespace {

std::string NestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"k\":";
  return text + "0" + std::string(depth, '}');
}

TEST(JsonReader, NestingUpToTheLimitReadsAndDeeperIsRefused) {
  constexpr int kLimit = JsonReader::kMaxDepth;
  struct Case {
    const char* what;
    std::string text;
    bool readable;
    const char* why;  // the start of the error, when refused
  };
  const Case cases[] = {
      {"flat object", R"({"a":1,"b":[2,3]})", true, ""},
      {"arrays at the limit", NestedArrays(kLimit), true, ""},
      {"objects at the limit", NestedObjects(kLimit), true, ""},
      {"arrays one past", NestedArrays(kLimit + 1), false, "the text nests deeper"},
      {"objects one past", NestedObjects(kLimit + 1), false, "the text nests deeper"},
      // About 2 MB of brackets with a key after them: the value the library would
      // build overflows the stack when it is copied or freed.
      {"850,000 arrays then a key", "{\"player\":" + NestedArrays(850000) + ",\"version\":\"1\"}", false,
       "the text nests deeper"},
      {"deep and broken", "{\"a\":" + std::string(100000, '[') + "}", false, "the text nests deeper"},
      {"not JSON", "{ broken", false, "the text is not JSON"},
      {"empty", "", false, "the text is not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    nlohmann::json value = JsonReader::Parse(c.text, &error);
    EXPECT_EQ(!value.is_discarded(), c.readable);
    EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
    nlohmann::ordered_json ordered = JsonReader::ParseOrdered(c.text);
    EXPECT_EQ(!ordered.is_discarded(), c.readable);
  }
}

TEST(JsonReader, ReadsTheWholeValueAndOrderedKeepsTheKeyOrder) {
  const std::string text = R"({"z":[1,{"y":true}],"a":"text","m":null})";
  nlohmann::json value = JsonReader::Parse(text);
  EXPECT_EQ(value, nlohmann::json::parse(text));
  nlohmann::ordered_json ordered = JsonReader::ParseOrdered(text);
  EXPECT_EQ(ordered.dump(), text);
  // A root the callback would drop stays a real null, not a discarded value.
  EXPECT_TRUE(JsonReader::Parse("null").is_null());
}

}  // namespace
}  // namespace dd
