/*
 * Follows join links from raw text to the moment the game takes them. The checker is first tried
 * alone, on urls it must accept and urls it must refuse with a reason. The manager is then run on
 * an engine with a local link source, first with the link the game was launched with and then with
 * links that arrive while it runs. It checks each link and may hand the result to a callback,
 * whose answer says whether the link was taken. Known regions must be set before Init, because the
 * launch link is judged inside that call.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/LinkSocket.h"
#include "platform/services/LocalDeepLinks.h"
#include "services/DeepLinkManager.h"
#include "services/JoinLink.h"

namespace dd {
namespace {

// Regions are compared with case, so "EU" is refused although "eu" is listed.
const std::vector<std::string> kRegions{"eu", "us", "local"};

// Only the first pair of the query counts; a further parameter or a fragment is cut off. Escapes
// are decoded in the region as well as the room: %65 is "e" and %4F is "O", so %65u=R%4F%4FM
// becomes eu=ROOM.
TEST(JoinLink, TheGamesOwnFormIsTakenDecodedOnceAndCut) {
  struct Case {
    const char* url;
    const char* region;
    const char* room;
  } cases[] = {
      {"discduel://join?eu=ROOM42", "eu", "ROOM42"},
      {"discduel://join?us=abcXYZ019&utm=x", "us", "abcXYZ019"},
      {"discduel://join?eu=Room7#fragment", "eu", "Room7"},
      {"discduel://join?%65u=R%4F%4FM", "eu", "ROOM"},
  };
  for (const Case& c : cases) {
    JoinLink link = JoinLink::Check(c.url, kRegions);
    EXPECT_TRUE(link.accepted()) << c.url << ": " << link.refusal;
    EXPECT_EQ(link.region, c.region) << c.url;
    EXPECT_EQ(link.room, c.room) << c.url;
    EXPECT_EQ(link.invitation(), std::string(c.region) + "=" + c.room);
  }
}

// Some cases pin the order of the steps. The pair is split before decoding, so eu%3DROOM has no
// equals sign to split at. Decoding happens once, so RO%2541M becomes RO%41M and fails on the
// percent sign; a second pass would turn it into ROAM and let it in.
TEST(JoinLink, BadLinksAreRefusedWithTheirReason) {
  struct Case {
    std::string url;
    const char* reason;  // a part of the refusal
    bool hadQuery;
  } cases[] = {
      {"eu=ROOM", "not a discduel://join", false},
      {"https://join?eu=ROOM", "not a discduel://join", true},
      {"discduel://play?eu=ROOM", "not a discduel://join", true},
      {"discduel://joinx?eu=ROOM", "not a discduel://join", true},
      {"discduel://join", "not a discduel://join", false},
      {"discduel://join?eu=" + std::string(10 * 1024, 'A'), "longer than 256", true},
      {"discduel://join?eu%3DROOM", "not REGION=ROOM", true},
      {"discduel://join?eu=RO%2541M", "letters and digits", true},
      {"discduel://join?eu=RO%G1M", "percent escape", true},
      {"discduel://join?eu=ROOM%", "percent escape", true},
      {"discduel://join?a=b=c", "not REGION=ROOM", true},
      {"discduel://join?eu=RO\nOM", "control characters", true},
      {"discduel://join?eu=RO%0AOM", "control characters", true},
      {"discduel://join?eu=RO\x7fOM", "control characters", true},
      {"discduel://join?mars=ROOM", "unknown region", true},
      {"discduel://join?EU=ROOM", "unknown region", true},
      {"discduel://join?eu=", "letters and digits", true},
      {"discduel://join?eu=ROOM-1", "letters and digits", true},
      {"discduel://join?eu=" + std::string(65, 'A'), "letters and digits", true},
      {"discduel://join?room42", "not REGION=ROOM", true},
  };
  for (const Case& c : cases) {
    JoinLink link = JoinLink::Check(c.url, kRegions);
    // Messages show at most 80 characters, as one of the urls is over ten thousand long.
    EXPECT_FALSE(link.accepted()) << c.url.substr(0, 80);
    EXPECT_NE(link.refusal.find(c.reason), std::string::npos) << c.url.substr(0, 80) << " -> " << link.refusal;
    // Kept for refused links too, because the manager uses it to choose between telling the
    // callback and only logging.
    EXPECT_EQ(link.hadQuery, c.hadQuery) << c.url.substr(0, 80);
    // A refused link carries no half-read region or room that a caller could use by mistake.
    EXPECT_TRUE(link.room.empty() && link.region.empty());
  }
}

class DeepLinkManagerTest : public ::testing::Test {
 protected:
  DeepLinkManagerTest()
      : engine(Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}) {}
  // The link source is installed before the component is added, and the regions are set before the
  // test calls Init.
  DeepLinkManager& Manager(const std::string& launch) {
    links = &LocalDeepLinks::Install(engine, launch, nullptr);
    auto& m = engine.CreateGameObject("Links").AddComponent<DeepLinkManager>();
    m.knownRegions = kRegions;
    m.jsonLines = &lines;
    return m;
  }
  // The engine's log sink writes into this list, so it is declared first and destroyed last.
  std::vector<std::string> log;
  std::ostringstream lines;
  Engine engine;
  LocalDeepLinks* links = nullptr;
};

TEST_F(DeepLinkManagerTest, InitIsTrueOnlyWhenTheLaunchLinkHandedARoomOn) {
  struct Case {
    const char* launch;
    bool taken;  // what the callback answers
    bool init;
    int heard;
  } cases[] = {
      {"", true, false, 0},
      {"discduel://join?eu=ROOM", true, true, 1},
      {"discduel://join?eu=ROOM", false, false, 1},   // busy or no flow: not handed on
      {"discduel://join?mars=ROOM", true, false, 1},  // refused, but a query: the hub says so
      {"discduel://join", true, false, 0},            // no query: ignored with a line
  };
  // The launch link is given when the source is installed, so each case needs an engine of its
  // own.
  for (const Case& c : cases) {
    Engine e(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
    LocalDeepLinks::Install(e, c.launch, nullptr);
    auto& m = e.CreateGameObject("Links").AddComponent<DeepLinkManager>();
    m.knownRegions = kRegions;
    int heard = 0;
    // The callback's answer becomes the result of Init. For the unknown region it is called once,
    // but the link is not accepted, so Init returns false even with taken set.
    bool init = m.Init([&](const JoinLink& link) {
      ++heard;
      return c.taken && link.accepted();
    });
    EXPECT_EQ(init, c.init) << c.launch;
    EXPECT_EQ(heard, c.heard) << c.launch;
  }
}

TEST_F(DeepLinkManagerTest, LinksWhileRunningReachTheCallbackAndRefusalsAreLogged) {
  DeepLinkManager& m = Manager("");
  std::vector<std::string> rooms;
  EXPECT_FALSE(m.Init([&](const JoinLink& link) {
    rooms.push_back(link.accepted() ? link.room : "refused");
    return link.accepted();
  }));
  links->onDeepLinkActivated.Invoke("discduel://join?us=Abc1");
  links->onDeepLinkActivated.Invoke("discduel://join?a=b=c");
  // It has no query, so the callback does not hear it, yet it is logged. That is why two refusals
  // are counted below while rooms holds a single "refused".
  links->onDeepLinkActivated.Invoke("mailto:someone");
  EXPECT_EQ(rooms, (std::vector<std::string>{"Abc1", "refused"}));
  int refusals = 0;
  for (const std::string& l : log) refusals += l.find("Link refused") != std::string::npos;
  EXPECT_EQ(refusals, 2);
  EXPECT_NE(lines.str().find(R"("accepted":true,"region":"us","room":"Abc1","handed":true)"), std::string::npos)
      << lines.str();
  EXPECT_NE(lines.str().find(R"("accepted":false,"reason":"not a discduel://join?REGION=ROOM link","handed":false)"),
            std::string::npos)
      << lines.str();
  // Gone with its object: a later link reaches nobody.
  engine.Destroy(m.gameObject());
  // A frame runs between Destroy and the next link, so the check is made on a manager that has had
  // its chance to be removed.
  engine.Frame(1.0f / 30);
  links->onDeepLinkActivated.Invoke("discduel://join?us=Late");
  EXPECT_EQ(rooms.size(), 2u);
}

}  // namespace
}  // namespace dd
