/*
 * Follows an account link from the log-in button to the saved avatar, using the real controllers,
 * storage and linker over the local providers. Linking builds and wires them on one game object
 * and swaps the screens for a list of names, so a test can compare the exact order shown. Tests
 * set up what they need, call Start, log in, and then look at the screens, the linkedWith text,
 * the avatars passed on and the file on disk. Between runs the data folder carries both the
 * session and the picture.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/LocalAnalytics.h"
#include "platform/storage/ImageCodec.h"
#include "services/AccountLinker.h"
#include "services/AccountsFixture.h"
#include "services/AnalyticsEvents.h"
#include "services/FBController.h"
#include "services/GoogleController.h"

namespace dd {
namespace {

using test::AccountsFixture;

// The profile's linking on one game: the real controllers over the local providers,
// the screens as a record of what was shown.
struct Linking {
  // Only wires the parts together; Start initialises them. The gap lets a test set linkedWith or
  // attach analytics first. The callbacks capture this, so the object has to stay where it was
  // built.
  explicit Linking(std::optional<ConsentAnswer> consent, std::string dataDir = {})
      : game(consent, "local-app", std::move(dataDir)) {
    GameObject& go = game.engine.CreateGameObject("Accounts");
    fb = &go.AddComponent<FBController>();
    google = &go.AddComponent<GoogleController>();
    google->androidClientId = "local-client";
    storage = &go.AddComponent<DataStorage>();
    linker = &go.AddComponent<AccountLinker>();
    linker->fbController = fb;
    linker->googleController = google;
    linker->storage = storage;
    linker->linkedWith = &linkedWith;
    linker->onAvatarUpdated = [this](std::optional<DataStorage::Sprite> s) { avatars.push_back(std::move(s)); };
    linker->screen = {[this] { shown.push_back("processing"); },
                      [this](std::function<void()> closed) {
                        // Records the dialog and closes it at once, as a player's tap would. The
                        // unlinked screen is expected to follow.
                        shown.push_back("failed");
                        closed();
                      },
                      [this](int kind) { shown.push_back("linked " + std::to_string(kind)); },
                      [this] { shown.push_back("unlinked"); }};
  }
  void Start() {
    linker->Init();
    fb->Init();
    google->Init();
    game.Frames(2);
  }
  // Returns whether the linker accepted the request, not whether the account was linked; the
  // result shows in shown and linkedWith.
  bool LogIn(int kind) {
    bool started = linker->LogIn(kind);
    game.FrameUntil([&] { return !linker->busy(); });
    game.Frames(2);
    return started;
  }
  std::string AvatarFile() const { return game.data + "/" + DataStorage::kAvatar; }

  AccountsFixture game;
  // These point at components added to the game object above; nothing here deletes them.
  FBController* fb = nullptr;
  GoogleController* google = nullptr;
  DataStorage* storage = nullptr;
  AccountLinker* linker = nullptr;
  std::string linkedWith;
  // One entry for each update; an empty one asks for the default picture.
  std::vector<std::optional<DataStorage::Sprite>> avatars;
  std::vector<std::string> shown;
};

// Looks at the first three bytes, FF D8 FF. A missing file or one shorter than that leaves the
// stream failed and gives false.
bool IsJpeg(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char soi[3] = {};
  in.read(reinterpret_cast<char*>(soi), 3);
  return in && soi[0] == 0xFF && soi[1] == 0xD8 && soi[2] == 0xFF;
}

TEST(AccountLinker, ALinkedAccountsPictureIsSavedAsJpegAndShown) {
  for (int kind : {AccountLinker::kFacebook, AccountLinker::kGoogle}) {
    Linking l(ConsentAnswer::Allow);
    std::ostringstream analyticsLines;
    // Analytics is installed and attached before Start, so it is in place when the log-in
    // completes.
    LocalAnalytics::Install(l.game.engine, {.jsonLines = &analyticsLines});
    l.linker->analytics = &AnalyticsEvents::AddTo(l.game.engine);
    l.linker->analytics->Init();
    l.Start();
    EXPECT_TRUE(l.LogIn(kind));
    EXPECT_EQ(l.shown, (std::vector<std::string>{"processing", "linked " + std::to_string(kind)}));
    // The registration event names the method, for Google log-ins too.
    std::string lines = analyticsLines.str();
    EXPECT_NE(
        lines.find(std::string(R"("name":"fb_mobile_complete_registration","parameters":{"fb_registration_method":")") +
                   (kind == 0 ? "facebook" : "google") + "\""),
        std::string::npos)
        << lines;
    EXPECT_EQ(l.linkedWith, kind == 0 ? "facebook" : "google");
    ASSERT_EQ(l.avatars.size(), 1u);
    ASSERT_TRUE(l.avatars[0].has_value());
    EXPECT_TRUE(IsJpeg(l.AvatarFile())) << "the bytes on disk are a JPEG";
    std::ifstream in(l.AvatarFile(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // Three correct leading bytes do not make a picture, so the whole file is decoded as well.
    auto decoded = ImageCodec::DecodeImage(bytes);
    ASSERT_TRUE(decoded.has_value());
    // Facebook's picture is asked at the avatar size; Google's comes as the account has it.
    if (kind == AccountLinker::kFacebook) {
      EXPECT_EQ(decoded->width(), l.linker->avatarSize);
    }
  }
}

TEST(AccountLinker, AFailedLogInShowsTheDialogThenTheUnlinkedStateAndChangesNothing) {
  // Three answers for two kinds give six runs, each on a new game, so nothing saved by one can
  // hide a fault in the next.
  for (ConsentAnswer answer : {ConsentAnswer::Deny, ConsentAnswer::Cancel, ConsentAnswer::Fail}) {
    for (int kind : {AccountLinker::kFacebook, AccountLinker::kGoogle}) {
      Linking l(answer);
      l.Start();
      EXPECT_TRUE(l.LogIn(kind));
      EXPECT_EQ(l.shown, (std::vector<std::string>{"processing", "failed", "unlinked"}))
          << ConsentAnswerName(answer) << " " << kind;
      // A failure must leave no trace: no link, no avatar update and no file.
      EXPECT_EQ(l.linkedWith, "");
      EXPECT_TRUE(l.avatars.empty());
      EXPECT_FALSE(std::filesystem::exists(l.AvatarFile()));
    }
  }
}

TEST(AccountLinker, AnUnknownKindOrASecondLogInIsRefusedBeforeTheProcessingScreen) {
  Linking l(std::nullopt);
  // Keeps the first log-in waiting on its question, so the linker is still busy when the second is
  // tried.
  struct Held : ConsentPresenter {
    void PresentConsent(const std::string&, const std::string&) override {}
    void DismissConsent() override {}
  } held;
  ConsentGate& gate = ConsentGate::Install(l.game.engine);
  gate.SetPresenter(&held);
  l.Start();
  // Kinds outside the known ones are turned down before any screen appears, so shown stays empty.
  EXPECT_FALSE(l.linker->LogIn(2));
  EXPECT_FALSE(l.linker->LogIn(-1));
  EXPECT_TRUE(l.shown.empty());
  EXPECT_TRUE(l.linker->LogIn(AccountLinker::kFacebook));
  l.game.Frames(2);
  EXPECT_TRUE(l.linker->busy());
  EXPECT_FALSE(l.linker->LogIn(AccountLinker::kGoogle));
  EXPECT_EQ(l.shown, (std::vector<std::string>{"processing"}));
  gate.Answer(ConsentAnswer::Allow);
  l.game.FrameUntil([&] { return !l.linker->busy(); });
  // The refused Google attempt has not disturbed the one under way, which ends as Facebook, kind
  // 0.
  EXPECT_EQ(l.shown.back(), "linked 0");
  gate.SetPresenter(nullptr);
}

TEST(AccountLinker, LogOutUnlinksShowsTheDefaultPictureAndTheNextLogInReplacesTheFile) {
  Linking l(ConsentAnswer::Allow);
  l.Start();
  ASSERT_TRUE(l.LogIn(AccountLinker::kFacebook));
  // Taken now to compare with later: a picture saved at a size of 64 should come to a different
  // number of bytes, which shows that the file was rewritten.
  auto firstSize = std::filesystem::file_size(l.AvatarFile());
  l.linker->LogOut();
  EXPECT_EQ(l.linkedWith, "");
  EXPECT_FALSE(l.fb->isLoggedIn());
  // The first entry came from the log-in, the second from the log-out.
  ASSERT_EQ(l.avatars.size(), 2u);
  EXPECT_FALSE(l.avatars[1].has_value()) << "the panel goes back to its default picture";
  EXPECT_TRUE(std::filesystem::exists(l.AvatarFile())) << "the saved file stays until the next log-in";
  l.linker->avatarSize = 64;
  ASSERT_TRUE(l.LogIn(AccountLinker::kFacebook));
  EXPECT_NE(std::filesystem::file_size(l.AvatarFile()), firstSize);
}

TEST(AccountLinker, AtStartTheSavedAvatarComesBackOrAFacebookLinkFetchesItOnceUp) {
  test::TempDir shared;
  std::string data = shared.Sub("data");
  {
    // The first run leaves both a session and a picture in the shared folder for the runs below.
    Linking first(ConsentAnswer::Allow, data);
    first.Start();
    ASSERT_TRUE(first.LogIn(AccountLinker::kFacebook));
  }
  {
    // Nobody can give consent in this run or the next, so whatever appears has to come from the
    // saved data. linkedWith is filled in before Start, as a stored profile would have it.
    Linking again(std::nullopt, data);
    again.linkedWith = "facebook";
    again.Start();
    ASSERT_EQ(again.avatars.size(), 1u) << "the saved picture, without asking anyone";
    EXPECT_TRUE(again.avatars[0].has_value());
  }
  // With the picture gone but the session kept, the last run has to fetch the avatar anew.
  std::filesystem::remove(data + "/" + DataStorage::kAvatar);
  Linking fetch(std::nullopt, data);
  fetch.linkedWith = "facebook";
  fetch.Start();
  fetch.game.FrameUntil([&] { return !fetch.avatars.empty(); });
  ASSERT_EQ(fetch.avatars.size(), 1u) << "fetched once the library is up, as the session holds";
  EXPECT_TRUE(IsJpeg(fetch.AvatarFile()));
}

}  // namespace
}  // namespace dd
