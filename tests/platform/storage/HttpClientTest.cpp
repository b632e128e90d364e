/*
 * Runs the HTTP client against a small local server and checks what its callbacks receive. Get
 * only starts a request; the callback runs from Poll on the polling thread, or from the destructor
 * if the client goes away first. Failures of every kind tried here, from a status such as 404 to a
 * missing library, arrive through that same callback. The fixture supplies the polling loop, a
 * fetch that also counts calls and a look at whether libcurl is loaded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TestHttpServer.h"
#include "platform/storage/HttpClient.h"

namespace dd {
namespace {

using test::TestHttpServer;
using namespace std::chrono_literals;

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A proxy set in the environment must never see test traffic.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
  }

  // Polls like a frame loop until `done` holds or a generous deadline passes.
  static bool PollUntil(HttpClient& client, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < end) {
      client.Poll();
      std::this_thread::sleep_for(2ms);
    }
    // Asks once more, so a result brought in by the last poll before the deadline still counts.
    return done();
  }

  // One GET, polled to completion; also checks that the callback ran exactly once.
  static HttpResponse Fetch(HttpClient& client, const std::string& url) {
    int calls = 0;
    HttpResponse got;
    client.Get(url, [&](HttpResponse r) {
      ++calls;
      got = std::move(r);
    });
    EXPECT_TRUE(PollUntil(client, [&] { return calls > 0; })) << url;
    // Polls further with a pause in between, so a callback that ran twice would be caught by the
    // count.
    client.Poll();
    std::this_thread::sleep_for(20ms);
    client.Poll();
    EXPECT_EQ(calls, 1) << url;
    return got;
  }

  static std::string Text(const HttpResponse& r) { return {r.body.begin(), r.body.end()}; }

  // Reads the kernel's list of files mapped into this process, which shows a library that was
  // loaded at run time as well.
  static bool CurlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.find("libcurl") != std::string::npos) return true;
    return false;
  }
};

TEST_F(HttpClientTest, DeliversBodiesAndStatusesOnPoll) {
  TestHttpServer server({{"/ok", {200, "hello disc"}},
                         {"/empty", {204, ""}},
                         {"/stream", {200, std::string(5000, 's'), 0, true}},
                         {"/gone", {410, "gone"}},
                         {"/broken", {500, "oops"}}});
  HttpClient client;
  bool called = false;
  client.Get(server.Url("/ok"), [&](HttpResponse) { called = true; });
  // Leaves time for the answer to arrive, so the missing callback shows that delivery waits for
  // Poll.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(called);  // only Poll runs callbacks
  // A request stays pending until its callback has run, even if the answer has already come in.
  EXPECT_EQ(client.pendingCount(), 1u);
  ASSERT_TRUE(PollUntil(client, [&] { return called; }));
  EXPECT_EQ(client.pendingCount(), 0u);

  HttpResponse ok = Fetch(client, server.Url("/ok"));
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(Text(ok), "hello disc");
  HttpResponse empty = Fetch(client, server.Url("/empty"));
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.body.empty());
  EXPECT_EQ(Text(Fetch(client, server.Url("/stream"))), std::string(5000, 's'));

  // These exchanges complete, yet ok is false: the status is passed on and an error text is set as
  // well.
  for (auto [path, status] :
       std::vector<std::pair<std::string, long>>{{"/missing", 404}, {"/gone", 410}, {"/broken", 500}}) {
    HttpResponse r = Fetch(client, server.Url(path));
    EXPECT_FALSE(r.ok) << path;
    EXPECT_EQ(r.status, status);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComplete) {
  TestHttpServer server({{"/slow", {200, "late", 150}}, {"/ok", {200, "now"}}});
  HttpClient client;
  // One counter per request: a failure leaves its slot at 0 and a repeated callback makes it 2.
  // Even indexes ask for /ok and odd ones for /slow, so fast and slow answers overlap.
  std::vector<int> calls(6, 0);
  for (int i = 0; i < 6; ++i)
    client.Get(server.Url(i % 2 ? "/slow" : "/ok"), [&calls, i](HttpResponse r) {
      if (r.ok) ++calls[i];
    });
  ASSERT_TRUE(PollUntil(client, [&] { return client.pendingCount() == 0; }));
  EXPECT_EQ(calls, std::vector<int>(6, 1));
}

TEST_F(HttpClientTest, TimeoutsCapsAndSchemesFail) {
  TestHttpServer server({{"/slow", {200, "late", 3000}},
                         {"/big", {200, std::string(2000, 'b')}},
                         {"/big-unsized", {200, std::string(2000, 'b'), 0, true}},
                         {"/fits", {200, std::string(1000, 'f')}}});
  HttpClient::Options options;
  options.timeoutSeconds = 0.3;
  // The limit is inclusive: the body of 1000 bytes at /fits passes, while the 2000 bytes at the
  // two big paths are refused.
  options.maxBodyBytes = 1000;
  HttpClient client(options);

  HttpResponse slow = Fetch(client, server.Url("/slow"));
  EXPECT_FALSE(slow.ok);
  EXPECT_FALSE(slow.error.empty());
  EXPECT_TRUE(Fetch(client, server.Url("/fits")).ok);
  for (const char* path : {"/big", "/big-unsized"}) {
    HttpResponse r = Fetch(client, server.Url(path));
    EXPECT_FALSE(r.ok) << path;
    // No partial body is handed out for an answer that broke the limit.
    EXPECT_TRUE(r.body.empty()) << path;
    EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;
  }
  // The server is gone when the lambda returns, which leaves a well-formed address where nobody
  // listens.
  const std::string unusedPort = [] {
    TestHttpServer closed({});
    return closed.Url("/ok");
  }();
  // libcurl itself can read file and ftp addresses, so the client has to refuse these schemes on
  // its own.
  for (const std::string& url : {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x"),
                                 std::string("not a url"), std::string(""), unusedPort}) {
    HttpResponse r = Fetch(client, url);
    EXPECT_FALSE(r.ok) << url;
    EXPECT_TRUE(r.body.empty()) << url;
  }
}

TEST_F(HttpClientTest, DestructionCallsEveryPendingCallbackExactlyOnce) {
  TestHttpServer server({{"/slow", {200, "late", 5000}}, {"/ok", {200, "now"}}});
  int slowCalls = 0, okCalls = 0, lateCalls = 0;
  std::optional<HttpResponse> slowResult;
  std::thread::id slowThread;
  const std::thread::id testThread = std::this_thread::get_id();
  {
    auto client = std::make_unique<HttpClient>();
    // A unique_ptr is already null while reset destroys its object, so a callback that runs during
    // the destruction needs this plain pointer to reach the client.
    HttpClient* raw = client.get();
    client->Get(server.Url("/slow"), [&, raw](HttpResponse r) {
      ++slowCalls;
      slowResult = std::move(r);
      slowThread = std::this_thread::get_id();
      // Asking again while closing is answered at once, not lost.
      raw->Get(server.Url("/ok"), [&](HttpResponse again) { lateCalls += again.ok ? 10 : 1; });
    });
    client->Get(server.Url("/ok"), [&](HttpResponse) { ++okCalls; });
    // Let both reach the server; /ok finishes but is never polled.
    auto end = std::chrono::steady_clock::now() + 5s;
    while (server.requestCount() < 2 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    std::this_thread::sleep_for(50ms);
    // Both callbacks are still waiting, because this client is never polled.
    EXPECT_EQ(slowCalls + okCalls, 0);
    client.reset();
  }
  EXPECT_EQ(slowCalls, 1);
  EXPECT_EQ(okCalls, 1);
  // A successful answer would have added 10 and a failed one adds 1, so exactly 1 means a single
  // failure.
  EXPECT_EQ(lateCalls, 1);
  ASSERT_TRUE(slowResult.has_value());
  EXPECT_FALSE(slowResult->ok);
  EXPECT_FALSE(slowResult->error.empty());
  // The remaining callbacks run on the thread that destroys the client, not on a worker.
  EXPECT_EQ(slowThread, testThread);
}

// Most runs download nothing: libcurl and its chain of libraries are mapped only
// once a request needs them. In a child, so that what other tests loaded is not seen.
TEST_F(HttpClientTest, LibcurlIsOpenedByTheFirstRequestOnly) {
  TestHttpServer server({{"/ok", {200, "hello"}}});
  const std::string url = server.Url("/ok");
  // Each step returns its own number, so the status compared below tells which one failed. The
  // server was created before the fork and keeps answering from the parent.
  int status = test::RunInChild([&] {
    if (CurlMapped()) return 2;
    HttpClient client;
    client.Poll();
    // Neither creating a client nor polling an idle one may load the library.
    if (CurlMapped() || client.pendingCount() != 0) return 3;
    if (Text(Fetch(client, url)) != "hello") return 4;
    return CurlMapped() ? 0 : 5;
  });
  EXPECT_EQ(status, 0);
}

// Without libcurl downloads fail with the loader's reason, each callback once and from
// Poll like any other failure, and the client still closes cleanly.
TEST_F(HttpClientTest, WithoutLibcurlEveryRequestFailsWithTheReason) {
  HttpClient::Options options;
  options.library = "libcurl-that-is-not-installed.so.4";
  int closedCalls = 0;
  {
    HttpClient client(options);
    for (int i = 0; i < 2; ++i) {
      int calls = 0;
      HttpResponse got;
      client.Get("http://127.0.0.1/x", [&](HttpResponse r) {
        ++calls;
        got = std::move(r);
      });
      // Even a failure that is certain from the start is not reported from inside Get.
      EXPECT_EQ(calls, 0);
      EXPECT_EQ(client.pendingCount(), 1u);
      client.Poll();
      // The second poll has nothing left to deliver and must not repeat the callback.
      client.Poll();
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(got.ok);
      EXPECT_TRUE(got.body.empty());
      EXPECT_NE(got.error.find("downloads are unavailable"), std::string::npos) << got.error;
      EXPECT_NE(got.error.find("libcurl-that-is-not-installed"), std::string::npos) << got.error;
    }
    // Left unpolled, so the end of the scope has to answer it. The sum is 1 for a single failure,
    // while a success would add 10.
    client.Get("http://127.0.0.1/y", [&](HttpResponse r) { closedCalls += r.ok ? 10 : 1; });
  }
  EXPECT_EQ(closedCalls, 1);
}

}  // namespace
}  // namespace dd
