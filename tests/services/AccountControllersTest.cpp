/*
 * Drives the real Facebook and Google controllers over the local providers and checks what the
 * caller of a log-in hears. An AccountsFixture supplies the engine, the consent answer, the data
 * folder and the captured log; the helpers start a controller, log in and run frames until the
 * callback has fired. The callbacks count their calls, so a second answer shows up as clearly as a
 * missing one. Other tests cover the stored session, picture addresses, placeholder keys, log-ins
 * cut short and damaged account files.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/services/SessionFile.h"
#include "services/AccountsFixture.h"
#include "services/FBController.h"
#include "services/GoogleController.h"

namespace dd {
namespace {

using test::AccountsFixture;

// The count stands beside the value because a caller must be answered exactly once; value holds
// the latest answer.
struct Answer {
  int calls = 0;
  bool value = false;
};

// Log-in through the real controller and the local provider; the answer as heard.
Answer FacebookLogIn(AccountsFixture& game, FBController& fb) {
  Answer a;
  fb.LogIn([&a](bool ok) {
    ++a.calls;
    a.value = ok;
  });
  game.FrameUntil([&] { return a.calls > 0; });
  // Frames past the first answer, so that a second call would still be counted.
  game.Frames(3);
  return a;
}

Answer GoogleLogIn(AccountsFixture& game, GoogleController& google) {
  Answer a;
  google.LogIn([&a](bool ok) {
    ++a.calls;
    a.value = ok;
  });
  game.FrameUntil([&] { return a.calls > 0; });
  game.Frames(3);
  return a;
}

FBController& StartedFacebook(AccountsFixture& game) {
  auto& fb = game.engine.CreateGameObject("FB").AddComponent<FBController>();
  int raised = 0;
  // Subscribed before Init, so the event cannot slip by unheard.
  fb.onInitialized.Subscribe([&] { ++raised; });
  fb.Init();
  game.Frames(2);
  EXPECT_EQ(raised, 1) << "onInitialized once the library is up";
  return fb;
}

GoogleController& StartedGoogle(AccountsFixture& game, const std::string& clientId = "local-client") {
  auto& google = game.engine.CreateGameObject("Google").AddComponent<GoogleController>();
  // Set ahead of Init, so the controller has its id when it starts.
  google.androidClientId = clientId;
  google.Init();
  return google;
}

struct Case {
  // Empty means that there is nobody to put the question to; such a log-in is expected to end like
  // a failed one.
  std::optional<ConsentAnswer> consent;
  bool linked;
  const char* outcome;  // on the account line
  const char* name;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Every answer the question can get; nobody to ask fails, never hangs.
const Case kCases[] = {{ConsentAnswer::Allow, true, "allow", "Allow"},
                       {ConsentAnswer::Deny, false, "deny", "Deny"},
                       {ConsentAnswer::Cancel, false, "cancel", "Cancel"},
                       {ConsentAnswer::Fail, false, "fail", "Fail"},
                       {std::nullopt, false, "fail", "NobodyToAsk"}};

class FacebookOutcomes : public ::testing::TestWithParam<Case> {};

TEST_P(FacebookOutcomes, TheCallerHearsWhatTheLibraryDidOnce) {
  AccountsFixture game(GetParam().consent);
  FBController& fb = StartedFacebook(game);
  Answer a = FacebookLogIn(game, fb);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(a.value, GetParam().linked);
  EXPECT_EQ(fb.isLoggedIn(), GetParam().linked);
  // The machine line tells the outcomes apart where the callback cannot: Deny, Cancel and Fail all
  // reach the caller as false, but are written as "deny", "cancel" and "fail".
  EXPECT_NE(game.lines.str().find(std::string("\"outcome\":\"") + GetParam().outcome), std::string::npos)
      << game.lines.str();
}

INSTANTIATE_TEST_SUITE_P(Consent, FacebookOutcomes, ::testing::ValuesIn(kCases), CaseName);

class GoogleOutcomes : public ::testing::TestWithParam<Case> {};

TEST_P(GoogleOutcomes, TheCompletionFromTheWorkerReachesTheCallerOnceOnTheMainLoop) {
  AccountsFixture game(GetParam().consent);
  GoogleController& google = StartedGoogle(game);
  // heardOn starts as the id of no thread, so the comparison with main fails if the callback does
  // not run.
  std::thread::id main = std::this_thread::get_id(), heardOn;
  Answer a;
  google.LogIn([&](bool ok) {
    ++a.calls;
    a.value = ok;
    heardOn = std::this_thread::get_id();
  });
  // Read before any frame has run: the log-in is still in progress, and its answer comes during
  // the frames that follow.
  EXPECT_EQ(google.stage(), static_cast<int>(GoogleController::Stage::Processing));
  game.FrameUntil([&] { return a.calls > 0; });
  game.Frames(3);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(a.value, GetParam().linked);
  EXPECT_EQ(heardOn, main);
  EXPECT_EQ(google.stage(), static_cast<int>(GoogleController::Stage::None));
  std::optional<std::string> url;
  google.GetProfilePictureUrl([&](std::optional<std::string> u) { url = u; });
  // No frame runs between the request and this check, so the address, or its absence, has to be
  // delivered within the call itself.
  EXPECT_EQ(url.has_value(), GetParam().linked);
  if (url) {
    EXPECT_EQ(url->rfind("file://" + game.data, 0), 0u) << *url;
  }
  EXPECT_NE(game.lines.str().find(std::string("\"outcome\":\"") + GetParam().outcome), std::string::npos)
      << game.lines.str();
}

INSTANTIATE_TEST_SUITE_P(Consent, GoogleOutcomes, ::testing::ValuesIn(kCases), CaseName);

TEST(FacebookAccount, UninitialisedOrUnconfiguredAnswersFalseAtOnce) {
  // What the game hands the library when its keys hold only a placeholder: no app id.
  AccountsFixture placeholder(ConsentAnswer::Allow, "");
  auto& fb = placeholder.engine.CreateGameObject("FB").AddComponent<FBController>();
  int raised = 0;
  fb.onInitialized.Subscribe([&] { ++raised; });
  int calls = 0;
  // A false adds 1 and a true adds 100, so one number shows both how many answers came and which.
  // The final 2 means two refusals and no success.
  fb.LogIn([&](bool ok) { calls += ok ? 100 : 1; });
  EXPECT_EQ(calls, 1) << "before Init: false at once";
  fb.Init();
  placeholder.Frames(3);
  EXPECT_EQ(raised, 0) << "a placeholder app id never initialises";
  fb.LogIn([&](bool ok) { calls += ok ? 100 : 1; });
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(placeholder.Logged("not configured"));
}

TEST(FacebookAccount, TheLogInHoldsAcrossRunsUntilLogOutRemovesTheSession) {
  // The folder belongs to the test rather than to either game, so it outlasts the first one. The
  // inner scope ends the first run completely before the second opens the same data.
  test::TempDir shared;
  std::string data = shared.Sub("data");
  {
    AccountsFixture first(ConsentAnswer::Allow, "local-app", data);
    FBController& fb = StartedFacebook(first);
    ASSERT_TRUE(FacebookLogIn(first, fb).value);
    SessionFile session(SessionFile::SecretsFolder(data), "facebook");
    struct stat st {};
    ASSERT_EQ(::stat(session.path().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 for the session file and
    // 0700 for its folder, so the owner alone has access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(SessionFile::SecretsFolder(data).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The id is never in a log or a machine line.
    std::ifstream in(session.path());
    std::string id;
    in >> id;
    // The full length shows that the whole id was read, which gives the searches below something
    // meaningful to look for.
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(first.lines.str().find(id), std::string::npos);
    for (const std::string& l : first.log) EXPECT_EQ(l.find(id), std::string::npos) << l;
  }
  // With nobody to grant consent in this run, being logged in can come only from the stored
  // session.
  AccountsFixture second(std::nullopt, "local-app", data);
  FBController& fb = StartedFacebook(second);
  EXPECT_TRUE(fb.isLoggedIn()) << "kept across runs";
  fb.LogOut();
  EXPECT_FALSE(fb.isLoggedIn());
  // Logging out has to remove the file too, or the next run would find the session again.
  EXPECT_FALSE(std::filesystem::exists(SessionFile(SessionFile::SecretsFolder(data), "facebook").path()));
}

TEST(FacebookAccount, ThePictureAddressIsTheAccountPictureAtTheAskedSize) {
  AccountsFixture game(ConsentAnswer::Allow);
  FBController& fb = StartedFacebook(game);
  // Asks once, runs two frames and insists on exactly one answer, so a refused request must also
  // call back, with no address.
  auto ask = [&](int w, int h) {
    std::optional<std::string> url;
    int calls = 0;
    fb.GetProfilePictureUrl(w, h, [&](std::optional<std::string> u) {
      ++calls;
      url = u;
    });
    game.Frames(2);
    EXPECT_EQ(calls, 1);
    return url;
  };
  EXPECT_FALSE(ask(240, 240).has_value()) << "not logged in yet";
  ASSERT_TRUE(FacebookLogIn(game, fb).value);
  auto url = ask(120, 80);
  ASSERT_TRUE(url.has_value());
  ASSERT_EQ(url->rfind("file://", 0), 0u);
  std::string path = url->substr(7);
  EXPECT_EQ(path.rfind(game.data + "/accounts/facebook/", 0), 0u) << path;
  EXPECT_TRUE(std::filesystem::exists(path));
  // The log-in still holds here, so it is the size that is refused: a zero width, then one of
  // 4096.
  EXPECT_FALSE(ask(0, 80).has_value());
  EXPECT_FALSE(ask(4096, 80).has_value());
}

TEST(FacebookAccount, GraphAnswersWithoutAUrlTextGiveNone) {
  // The address is expected as text at data.url. The answers below break that at each level: no
  // data, no url, a number for the url, a string for data, text that is not JSON, and an error
  // object.
  EXPECT_EQ(FBController::PictureUrlIn(R"({"data":{"url":"file:///a.jpg"}})"), "file:///a.jpg");
  for (const char* answer : {R"({})", R"({"data":{}})", R"({"data":{"url":7}})", R"({"data":"x"})", "not json",
                             R"({"error":{"message":"unknown path"}})"})
    EXPECT_FALSE(FBController::PictureUrlIn(answer).has_value()) << answer;
}

TEST(FacebookAccount, ActivationAtStartAndOnEveryResume) {
  AccountsFixture game(ConsentAnswer::Allow);
  FBController& fb = StartedFacebook(game);
  auto& provider = *game.engine.services().Get<LocalFacebookProvider>();
  // Starting up accounts for the first activation. The pause and the resume together add one more,
  // which makes 2.
  EXPECT_EQ(provider.activations(), 1);
  game.engine.SendApplicationPause(true);
  game.engine.SendApplicationPause(false);
  EXPECT_EQ(provider.activations(), 2);
  (void)fb;
}

TEST(GoogleAccount, APlaceholderClientIdFailsWithItsReason) {
  AccountsFixture game(ConsentAnswer::Allow);
  // The consent answer is Allow, so the id is the reason this log-in fails.
  GoogleController& google = StartedGoogle(game, "REPLACE_ME_web_client_id");
  Answer a = GoogleLogIn(game, google);
  EXPECT_EQ(a.calls, 1);
  EXPECT_FALSE(a.value);
  EXPECT_TRUE(game.Logged("client id not configured"));
}

TEST(GoogleAccount, NoSignInServiceStillAnswersFalse) {
  // A bare engine instead of the fixture, so no sign-in provider has been installed. The log sink
  // discards its messages.
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  auto& google = engine.CreateGameObject("Google").AddComponent<GoogleController>();
  google.Init();
  int calls = 0;
  google.LogIn([&](bool ok) { calls += ok ? 100 : 1; });
  for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 30);
  EXPECT_EQ(calls, 1);
}

TEST(GoogleAccount, AControllerDestroyedMidSignInJoinsItsWorker) {
  // Nobody answers the question: the worker waits until the controller goes.
  AccountsFixture game(std::nullopt);
  auto& presenterless = ConsentGate::Install(game.engine);
  // Takes the question and gives no answer, which holds the sign-in open for as long as the test
  // likes.
  struct Silent : ConsentPresenter {
    void PresentConsent(const std::string&, const std::string&) override {}
    void DismissConsent() override {}
  } silent;
  presenterless.SetPresenter(&silent);
  GoogleController& google = StartedGoogle(game);
  int calls = 0;
  google.LogIn([&](bool) { ++calls; });
  game.Frames(2);
  EXPECT_TRUE(presenterless.asking());
  // The frame after this lets the destruction take effect. The worker must be finished with by
  // then, although its question was never answered.
  game.engine.Destroy(google.gameObject());
  game.Frames(1);
  EXPECT_EQ(calls, 1) << "the caller hears false once, as the controller goes";
  presenterless.Answer(ConsentAnswer::Allow);  // a late press finds nobody and breaks nothing
  game.Frames(2);
  EXPECT_EQ(calls, 1);
  // The presenter is a local declared after the game and is destroyed before it, so the gate must
  // let go of its pointer first.
  presenterless.SetPresenter(nullptr);
}

TEST(GoogleAccount, ASecondLogInAnswersTheFirstCallerFalseOnce) {
  AccountsFixture game(std::nullopt);
  struct Held : ConsentPresenter {
    void PresentConsent(const std::string&, const std::string&) override {}
    void DismissConsent() override {}
  } held;
  ConsentGate& gate = ConsentGate::Install(game.engine);
  gate.SetPresenter(&held);
  GoogleController& google = StartedGoogle(game);
  // Keeps the order as well as the number of answers, and names which caller heard each.
  std::vector<std::string> heard;
  google.LogIn([&](bool ok) { heard.push_back(ok ? "first yes" : "first no"); });
  game.Frames(2);
  google.LogIn([&](bool ok) { heard.push_back(ok ? "second yes" : "second no"); });
  // Checked with no frame in between: the first caller is turned away inside the second LogIn
  // call.
  EXPECT_EQ(heard, (std::vector<std::string>{"first no"}));
  // The first question is still on screen, so the second cannot be asked and fails; the
  // late answer to the first reaches nobody.
  game.Frames(2);
  gate.Answer(ConsentAnswer::Allow);
  game.FrameUntil([&] { return heard.size() == 2; });
  game.Frames(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"first no", "second no"}));
  gate.SetPresenter(nullptr);
}

TEST(LocalAccounts, ACorruptAccountsFolderFailsTheLogInWithAClearMessage) {
  // In turn: broken JSON, an empty name, a picture path that climbs out of the account folder, and
  // a picture that does not exist.
  for (const char* content : {"{ not json", R"({"displayName":""})", R"({"displayName":"Ann","picture":"../x"})",
                              R"({"displayName":"Ann","picture":"missing.png"})"}) {
    AccountsFixture game(ConsentAnswer::Allow);
    // The files have to be in place before the first log-in reads them, and the data folder is
    // known only once the fixture exists.
    std::filesystem::create_directories(game.data + "/accounts/facebook");
    std::filesystem::create_directories(game.data + "/accounts/google");
    std::ofstream(game.data + "/accounts/facebook/account.json") << content;
    std::ofstream(game.data + "/accounts/google/account.json") << content;
    FBController& fb = StartedFacebook(game);
    EXPECT_FALSE(FacebookLogIn(game, fb).value) << content;
    EXPECT_TRUE(game.Logged("The local facebook account in")) << content;
    GoogleController& google = StartedGoogle(game);
    EXPECT_FALSE(GoogleLogIn(game, google).value) << content;
    EXPECT_TRUE(game.Logged("The local google account in")) << content;
    // Nothing of it was replaced.
    std::ifstream in(game.data + "/accounts/facebook/account.json");
    // Reads the file back whole to show that the failed log-in left the contents as they were.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
  }
}

}  // namespace
}  // namespace dd
