/*
 * Checks the server's small parts without running a server loop: command-line parsing, the token
 * bucket and the room name rule, plus the help text of the two built programs. Time is passed to
 * the bucket as a number, so its test needs no sleeping. The program test is the one that starts
 * processes, through a shell pipe.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "server/RoomNames.h"
#include "server/ServerOptions.h"
#include "server/TokenBucket.h"

namespace dd::server {
namespace {

TEST(ServerOptions, ParsesFlagsAndRejectsBadCommandLines) {
  std::string error;
  const auto o = ServerOptions::Parse({"--listen", "0.0.0.0:0", "--region", "eu", "--max-clients", "10", "--stats",
                                       "2.5", "--idle-exit", "30", "--rate", "5", "--burst", "9"},
                                      error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->host, "0.0.0.0");
  EXPECT_EQ(o->port, 0);
  EXPECT_EQ(o->maxClients, 10u);
  EXPECT_DOUBLE_EQ(o->statsSeconds, 2.5);
  EXPECT_DOUBLE_EQ(o->idleExitSeconds, 30);
  // After the empty line, two rows leave out a required flag and the rest spoil a single value or
  // flag: no port, a port above 65535, a space in the region, a missing or negative number, a
  // client count of 0 or 5000, an unknown flag.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--region", "eu"},
      {"--listen", "127.0.0.1:1"},
      {"--listen", "127.0.0.1", "--region", "eu"},
      {"--listen", "127.0.0.1:70000", "--region", "eu"},
      {"--listen", "127.0.0.1:1", "--region", "e u"},
      {"--listen", "127.0.0.1:1", "--region", "eu", "--stats"},
      {"--listen", "127.0.0.1:1", "--region", "eu", "--stats", "-1"},
      {"--listen", "127.0.0.1:1", "--region", "eu", "--max-clients", "0"},
      {"--listen", "127.0.0.1:1", "--region", "eu", "--max-clients", "5000"},
      {"--listen", "127.0.0.1:1", "--region", "eu", "--bogus", "1"},
  };
  for (const auto& args : bad) {
    // Cleared for each row, so a message left by the row before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ServerOptions::Parse(args, error)) << (args.empty() ? "" : args.back());
    EXPECT_FALSE(error.empty());
  }
}

TEST(ServerOptions, HelpNeedsNothingElse) {
  std::string error;
  // The second row has no --listen, which would be refused without the -h.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"--region", "eu", "-h"}}) {
    const auto o = ServerOptions::Parse(args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->help);
  }
  EXPECT_FALSE(ServerOptions::Parse({"--listen", "127.0.0.1:0", "--region", "eu"}, error)->help);
}

// Both programs answer --help with their usage on stdout and exit 0.
TEST(ServerPrograms, HelpPrintsUsageAndSucceeds) {
  for (const char* program : {DD_SERVER_EXE, DD_LOADTEST_EXE}) {
    FILE* out = ::popen((std::string(program) + " --help 2>&1").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    // pclose gives the wait status, which is 0 just when the program exited normally with code 0.
    const int status = ::pclose(out);
    EXPECT_EQ(status, 0) << program << ": " << text;
    // rfind from position 0 is a starts-with test. As stderr is merged into the pipe, a warning
    // printed ahead of the usage would fail it too.
    EXPECT_EQ(text.rfind("usage:", 0), 0u) << program << ": " << text;
  }
}

TEST(TokenBucket, AllowsBurstThenRate) {
  // Ten tokens a second, at most three saved up. The three go at time 0; by 0.05 s only half a
  // token is back, and at 0.1 s there is one whole token, good for a single Take.
  TokenBucket bucket(10, 3);
  int taken = 0;
  for (int i = 0; i < 10; ++i) taken += bucket.Take(0.0);
  EXPECT_EQ(taken, 3);
  EXPECT_FALSE(bucket.Take(0.05));
  EXPECT_TRUE(bucket.Take(0.1));
  EXPECT_FALSE(bucket.Take(0.1));
  // A long pause refills only up to the burst.
  taken = 0;
  for (int i = 0; i < 10; ++i) taken += bucket.Take(100.0);
  EXPECT_EQ(taken, 3);
}

TEST(RoomNames, ClientNamesAreSafeInLinks) {
  for (const char* good : {"a", "Room_1", "x-y"}) EXPECT_TRUE(RoomNames::IsValid(good)) << good;
  // Refused are the empty name, '=', a space, a letter outside ASCII, 65 characters and a slash.
  for (const std::string& bad : {std::string(), std::string("a=b"), std::string("a b"), std::string("é"),
                                 std::string(65, 'a'), std::string("a/b")})
    EXPECT_FALSE(RoomNames::IsValid(bad)) << bad;
}

}  // namespace
}  // namespace dd::server
