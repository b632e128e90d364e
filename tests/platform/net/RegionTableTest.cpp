/*
 * Checks how service addresses are read and found: Endpoint::Parse for host and port text,
 * RegionTable for the JSON list of regions, and ServiceDirectory for the lookup by region name. A
 * failed parse must give an empty result and an error that names the culprit. The tests search the
 * error for one key word, so its wording can change around it.
 */
#include "platform/net/RegionTable.h"

#include <gtest/gtest.h>

#include "platform/net/Endpoint.h"
#include "platform/net/ServiceDirectory.h"

namespace dd::net {
namespace {

TEST(EndpointTest, ParsesHostAndPortAndNamesWhatIsWrong) {
  EXPECT_EQ(Endpoint::Parse("127.0.0.1:27640"), (Endpoint{"127.0.0.1", 27640}));
  EXPECT_EQ(Endpoint::Parse("eu.rooms.example:1"), (Endpoint{"eu.rooms.example", 1}));
  // A port is plain digits from 1 to 65535, so 0 and 65536 fail just outside the range and a sign
  // is refused. A second colon is refused too, which rules out IPv6 addresses in brackets.
  for (const char* bad : {"", "localhost", ":27640", "host:", "host:0", "host:65536", "host:12ab", "host:-1", "ho st:1",
                          "host:1:2x", "[::1]:80", "host:+5"}) {
    std::string error;
    EXPECT_FALSE(Endpoint::Parse(bad, &error)) << bad;
    EXPECT_NE(error.find("server address"), std::string::npos) << bad;
  }
  // A DNS name has at most 253 characters in text form; this one is a single character too long.
  EXPECT_FALSE(Endpoint::Parse(std::string(254, 'a') + ":1"));
}

TEST(RegionTableTest, ShippedTableIsValidAndUsesTheLocalService) {
  std::string error;
  // Loads the project's own regions.json, so an edit to that asset can fail this test. It must
  // name no fixed region and keep the default local port.
  const auto table = RegionTable::Load(std::string(DD_SOURCE_DIR) + "/assets/regions.json", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_TRUE(table->fixedRegion.empty());
  EXPECT_EQ(table->localPort, RegionTable::kDefaultLocalPort);
}

TEST(RegionTableTest, ReadsRegionsAndRefusesUnusableTables) {
  const auto t = RegionTable::Parse(R"({"region":"us","regions":[{"name":"eu","address":"10.0.0.1:5000"},
        {"name":"us","address":"us.example:5001"}]})");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->fixedRegion, "us");
  ASSERT_NE(t->Find("us"), nullptr);
  EXPECT_EQ(t->Find("us")->endpoint, (Endpoint{"us.example", 5001}));
  EXPECT_EQ(t->Find("asia"), nullptr);

  // names is the text the error has to contain: the key, or the path of the entry counted from 0.
  // For a duplicate name that is the second entry, regions[1]. A fixed region has to appear in the
  // list, so "asia" with no regions is refused.
  struct Case {
    const char* json;
    const char* names;
  };
  for (const Case c :
       {Case{"[]", "object"}, Case{"{", "object"}, Case{R"({"region":3})", "region"},
        Case{R"({"localPort":0})", "localPort"}, Case{R"({"localPort":"x"})", "localPort"},
        Case{R"({"regions":{}})", "regions"}, Case{R"({"regions":[{"name":"eu"}]})", "regions[0]"},
        Case{R"({"regions":[{"name":"e u","address":"h:1"}]})", "regions[0].name"},
        Case{R"({"regions":[{"name":"eu","address":"h"}]})", "regions[0].address"},
        Case{R"({"regions":[{"name":"eu","address":"h:1"},{"name":"eu","address":"h:2"}]})", "regions[1]"},
        Case{R"({"region":"asia","regions":[]})", "asia"}}) {
    std::string error;
    EXPECT_FALSE(RegionTable::Parse(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.names), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(ServiceDirectoryTest, FindsTheServiceOfARegion) {
  ServiceDirectory d{{"127.0.0.1", 27640}, "local", {{"eu", {"10.0.0.1", 5000}}}};
  // The empty name and the default's own name both lead to the default endpoint. Names must match
  // in full, so "loc" finds nothing.
  EXPECT_EQ(d.EndpointFor(""), d.defaultEndpoint);
  EXPECT_EQ(d.EndpointFor("local"), d.defaultEndpoint);
  EXPECT_EQ(d.EndpointFor("eu"), (Endpoint{"10.0.0.1", 5000}));
  EXPECT_FALSE(d.EndpointFor("loc"));
  EXPECT_FALSE(d.EndpointFor("asia"));
}

}  // namespace
}  // namespace dd::net
