/*
 * Runs DataStorage against real files in a temporary folder, a local HTTP server and an engine
 * stepped by hand. The fixture gives the engine a data folder and a storage component, and tests
 * that need the network add an HttpClient before they ask for a picture. Downloads answer through
 * a callback, so the tests step frames and count the calls: exactly one answer is expected,
 * whether a picture arrives or not. A failure shows up as an absent sprite.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/HttpClient.h"
#include "platform/storage/ImageCodec.h"
#include "platform/storage/TempDir.h"
#include "platform/storage/TestHttpServer.h"
#include "progression/DataStorage.h"

namespace dd {
namespace {

using namespace std::chrono_literals;

// Red grows with x and green with y, so a flipped or shifted copy gives other values. At (40, 30)
// in a 64 by 48 texture both are 159: 40 * 255 / 64 and 30 * 255 / 48, rounded down.
Texture Gradient(int w, int h) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, {uint8_t(x * 255 / w), uint8_t(y * 255 / h), 128, 255});
  return t;
}

std::string AsString(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

class DataStorageTest : public ::testing::Test {
 protected:
  // Clients that honour no_proxy then reach the local test server directly, even on a machine with
  // a proxy set in its environment.
  static void SetUpTestSuite() { setenv("no_proxy", "127.0.0.1,localhost", 1); }

  DataStorageTest() : engine_(Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) {
                                                 lines_.push_back(l);
                                               }}) {
    engine_.services().Own(std::make_unique<DataFolder>(dir_.Sub("data")));
    GameObject& go = engine_.CreateGameObject("GameResources");
    storage_ = &go.AddComponent<DataStorage>();
  }

  // Steps frames until done holds or a generous deadline passes.
  bool FrameUntil(const std::function<bool()>& done) {
    // The steady clock keeps the deadline at five real seconds even if the system time changes.
    // The sleep gives a transfer real time to progress, since the 1/30 s of a frame is only a
    // number passed to the engine.
    auto end = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine_.Frame(1.0f / 30);
      std::this_thread::sleep_for(2ms);
    }
    return done();
  }

  // Keep engine_ below dir_ and lines_. Members are built in this order and destroyed in reverse,
  // so the log sink has a live lines_ to write to for the engine's whole life.
  test::TempDir dir_;
  std::vector<std::string> lines_;
  Engine engine_;
  DataStorage* storage_ = nullptr;
};

TEST_F(DataStorageTest, AvatarRoundTripsThroughAJpegFile) {
  EXPECT_EQ(storage_->GetPath(DataStorage::kAvatar), dir_.Sub("data") + "/avatar");
  EXPECT_FALSE(storage_->LoadSprite(DataStorage::kAvatar).has_value());

  auto texture = std::make_shared<Texture>(Gradient(64, 48));
  ASSERT_TRUE(storage_->SaveSprite(DataStorage::kAvatar, DataStorage::WholeTexture(texture, {0.5f, 0.5f})));
  std::ifstream file(dir_.Sub("data") + "/avatar", std::ios::binary);
  char soi[2] = {};
  file.read(soi, 2);
  EXPECT_EQ(uint8_t(soi[0]), 0xFF);  // JPEG start-of-image marker
  EXPECT_EQ(uint8_t(soi[1]), 0xD8);

  std::optional<DataStorage::Sprite> back = storage_->LoadSprite(DataStorage::kAvatar);
  ASSERT_TRUE(back.has_value());
  ASSERT_TRUE(back->texture);
  EXPECT_EQ(back->width, 64);
  EXPECT_EQ(back->height, 48);
  EXPECT_EQ(back->pivot.x, 0.5f);
  EXPECT_EQ(back->texture->filterMode, Texture::FilterMode::Bilinear);
  // Lossy, but close to what was saved.
  Texture::Pixel p = back->texture->GetPixel(40, 30);
  Texture::Pixel q = texture->GetPixel(40, 30);
  EXPECT_NEAR(p.r, q.r, 12);
  EXPECT_NEAR(p.g, q.g, 12);

  // Saving again replaces the file.
  ASSERT_TRUE(storage_->SaveSprite(DataStorage::kAvatar, DataStorage::WholeTexture(
                                                             std::make_shared<Texture>(Gradient(8, 8)), {0, 0})));
  EXPECT_EQ(storage_->LoadSprite(DataStorage::kAvatar)->width, 8);
}

TEST_F(DataStorageTest, ABrokenAvatarFileReadsAsNone) {
  // SaveData writes raw bytes, which puts something other than a JPEG where LoadSprite looks for
  // the avatar. The load must log a line and return none.
  ASSERT_TRUE(storage_->SaveData({'n', 'o', 't', ' ', 'j', 'p', 'g'}, storage_->GetPath(DataStorage::kAvatar)));
  EXPECT_FALSE(storage_->LoadSprite(DataStorage::kAvatar).has_value());
  EXPECT_FALSE(lines_.empty());
  // A texture without pixels writes nothing.
  EXPECT_FALSE(storage_->SaveSprite("empty", DataStorage::WholeTexture(std::make_shared<Texture>(), {0, 0})));
}

TEST_F(DataStorageTest, DownloadCallsBackOnceWithThePictureOrNone) {
  std::vector<uint8_t> png = ImageCodec::EncodePng(Gradient(16, 12));
  // The 404 answer carries a valid PNG, so only its status can make that download fail. The /text
  // answer is the reverse: status 200 with a body that is no picture.
  test::TestHttpServer server({{"/pic.png", {200, AsString(png)}},
                               {"/missing.png", {404, AsString(png)}},
                               {"/text", {200, "hello"}}});
  engine_.services().Own(std::make_unique<HttpClient>());

  struct Result {
    int calls = 0;
    std::optional<DataStorage::Sprite> sprite;
  };
  auto fetch = [&](const std::string& url) {
    // The callback owns a share of the result, so even a call that comes after fetch has returned
    // writes to live memory.
    auto r = std::make_shared<Result>();
    storage_->DownloadSpite(url, [r](std::optional<DataStorage::Sprite> s) {
      ++r->calls;
      r->sprite = std::move(s);
    });
    EXPECT_TRUE(FrameUntil([&] { return r->calls > 0; })) << url;
    // A wrong second call could come a few frames late; these extra frames let it show up in the
    // count.
    for (int i = 0; i < 3; ++i) engine_.Frame(1.0f / 30);
    EXPECT_EQ(r->calls, 1) << url;
    return r;
  };

  auto ok = fetch(server.Url("/pic.png"));
  ASSERT_TRUE(ok->sprite.has_value());
  EXPECT_EQ(ok->sprite->width, 16);
  EXPECT_EQ(ok->sprite->height, 12);
  EXPECT_EQ(ok->sprite->pivot.x, 0.0f);
  EXPECT_EQ(ok->sprite->pivot.y, 0.0f);
  EXPECT_FALSE(fetch(server.Url("/missing.png"))->sprite.has_value());
  EXPECT_FALSE(fetch(server.Url("/text"))->sprite.has_value());
  EXPECT_FALSE(fetch("ftp://example.invalid/a.png")->sprite.has_value());
}

// Only the local accounts' pictures may be read from disk; every other file:// address,
// however it is dressed up, and every oversized picture answers none exactly once.
TEST_F(DataStorageTest, DownloadsAreBoundedToTheAccountsFolderAndTheCaps) {
  namespace fs = std::filesystem;
  std::string accounts = dir_.Sub("data") + "/accounts/facebook";
  fs::create_directories(accounts);
  auto write = [](const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  write(accounts + "/pic.png", ImageCodec::EncodePng(Gradient(16, 12)));
  // One pixel past the side limit and only 2 high, so the width alone must be enough for a
  // refusal.
  write(accounts + "/wide.png", ImageCodec::EncodePng(Gradient(DataStorage::kMaxDownloadSide + 1, 2)));
  // A valid picture outside the accounts folder, so its refusal comes from where it lies and not
  // from its contents.
  write(dir_.Sub("secret.png"), ImageCodec::EncodePng(Gradient(8, 8)));
  // The link itself sits in the allowed folder while its target does not, so comparing the text of
  // the path would not be enough to refuse it.
  fs::create_symlink(dir_.Sub("secret.png"), accounts + "/link.png");
  std::string huge(DataStorage::kMaxDownloadBytes + 1, 'x');
  test::TestHttpServer server({{"/huge", {200, huge}}});
  engine_.services().Own(std::make_unique<HttpClient>());

  auto fetch = [&](const std::string& url) {
    auto calls = std::make_shared<int>(0);
    auto got = std::make_shared<std::optional<DataStorage::Sprite>>();
    storage_->DownloadSpite(url, [calls, got](std::optional<DataStorage::Sprite> s) {
      ++*calls;
      *got = std::move(s);
    });
    EXPECT_TRUE(FrameUntil([&] { return *calls > 0; })) << url;
    engine_.Frame(1.0f / 30);
    EXPECT_EQ(*calls, 1) << url;
    return *got;
  };
  auto ok = fetch("file://" + accounts + "/pic.png");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->width, 16);
  // Three steps up lead from facebook through accounts and data to the temporary root, so the
  // second address reaches the same secret.png by way of the allowed folder.
  for (const std::string& refused : std::vector<std::string>{
           "file://" + dir_.Sub("secret.png"), "file://" + accounts + "/../../../secret.png",
           "file://" + accounts + "/link.png", "file://" + accounts + "/wide.png", "file://relative/pic.png",
           "file://" + accounts + "/none.png", server.Url("/huge"), std::string("data:image/png;base64,AAAA")}) {
    // Cleared for each address, so that a line logged for an earlier refusal cannot satisfy the
    // check below.
    lines_.clear();
    EXPECT_FALSE(fetch(refused).has_value()) << refused;
    EXPECT_FALSE(lines_.empty()) << "a refused download says why: " << refused;
  }
}

TEST_F(DataStorageTest, ADownloadThatNeverAnswersGivesUpOnRealTimeEvenWhenPaused) {
  test::TestHttpServer server({{"/slow", {200, "x", 3000}}});
  engine_.services().Own(std::make_unique<HttpClient>());
  storage_->downloadTimeoutSeconds = 0.2;
  // At scale 0 the scaled game time stands still, so the limit has to be counted in unscaled time
  // for this download to end.
  engine_.SetTimeScale(0.0f);
  int calls = 0;
  // Starts as true, so the false expected later can only come from the callback.
  bool gotPicture = true;
  storage_->DownloadSpite(server.Url("/slow"), [&](std::optional<DataStorage::Sprite> s) {
    ++calls;
    gotPicture = s.has_value();
  });
  // Frames of 0.1 s each: the answer would take 3 s, the limit is passed after 0.2.
  for (int i = 0; i < 5; ++i) engine_.Frame(0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(gotPicture);
  for (int i = 0; i < 3; ++i) engine_.Frame(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(DataStorageTest, DownloadAbandonedWithItsObjectStillAnswersOnce) {
  test::TestHttpServer server({{"/slow", {200, "x", 3000}}});
  engine_.services().Own(std::make_unique<HttpClient>());
  int calls = 0;
  bool gotPicture = true;
  storage_->DownloadSpite(server.Url("/slow"), [&](std::optional<DataStorage::Sprite> s) {
    ++calls;
    gotPicture = s.has_value();
  });
  engine_.Frame(1.0f / 30);
  EXPECT_EQ(calls, 0);
  // The request is still waiting when its object goes. The answer may come from Destroy itself or
  // during the next frame; either way the caller hears once and gets no picture.
  engine_.Destroy(storage_->gameObject());
  engine_.Frame(1.0f / 30);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(gotPicture);
}

// With neither a DataFolder nor an HttpClient registered, the component still answers: an empty
// folder path, no sprite, a refused save, and a download that reports none by the end of one
// frame.
TEST(DataStorageNoServices, NothingStoredAndDownloadsFail) {
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  DataStorage& storage = engine.CreateGameObject("R").AddComponent<DataStorage>();
  EXPECT_EQ(storage.folderPath(), "");
  EXPECT_FALSE(storage.LoadSprite(DataStorage::kAvatar).has_value());
  EXPECT_FALSE(storage.SaveSprite(DataStorage::kAvatar,
                                  DataStorage::WholeTexture(std::make_shared<Texture>(Gradient(4, 4)), {0, 0})));
  int calls = 0;
  storage.DownloadSpite("http://127.0.0.1:1/x", [&](std::optional<DataStorage::Sprite> s) {
    ++calls;
    EXPECT_FALSE(s.has_value());
  });
  engine.Frame(1.0f / 30);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace dd
