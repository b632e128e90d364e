/*
 * Plays a social network's log-in, consent and profile picture against an account kept in the data
 * folder. Init has to complete before a log-in or a picture request can succeed. A log-in opens
 * the account, asks the person through the ConsentGate and creates a session on Allow; GraphGet
 * then needs that session to be valid. Answers from Init, from GraphGet and from log-ins that fail
 * before the question wait in later_ for the next BeginFrame, while a log-in that reaches the
 * question is answered from the gate's callback.
 */
#include "platform/services/LocalFacebookProvider.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/engine/Engine.h"
#include "platform/services/ConsentGate.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImageCodec.h"
#include "platform/storage/TextureEdit.h"

namespace dd {
namespace {

constexpr const char* kService = "facebook";
constexpr const char* kPicturePath = "/me/picture";

// Parses one side of the picture. from_chars stops at the first character it cannot use, so the
// end check turns "200px" away, and a number too large for int comes back as an error code.
std::optional<int> Side(const std::string& text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (v < 1 || v > LocalFacebookProvider::kMaxPictureSide) return std::nullopt;
  return v;
}

// "a=1&b=2" into its pairs; none when a pair has no '=' or a key comes twice.
std::optional<std::map<std::string, std::string>> QueryPairs(const std::string& query) {
  std::map<std::string, std::string> pairs;
  size_t at = 0;
  // The <= allows one more pass at the very end, so an empty query or a trailing '&' gives an
  // empty pair, which has no '=' and fails the whole query. For "a=1&b=2" the passes start at 0
  // and 4; then at is 8, past the size of 7, and the loop ends.
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(at, end - at);
    size_t eq = pair.find('=');
    // Split at the first '=', so a value may hold further ones. Nothing is percent-decoded.
    if (eq == std::string::npos || !pairs.emplace(pair.substr(0, eq), pair.substr(eq + 1)).second) return std::nullopt;
    at = end + 1;
  }
  return pairs;
}

// Puts the reason both in error and, as {"error":{"message":...}}, in text, so a caller that only
// parses the text finds it too.
FacebookService::GraphResult GraphError(const std::string& why) {
  FacebookService::GraphResult r;
  r.error = why;
  r.text = nlohmann::json{{"error", {{"message", why}}}}.dump();
  return r;
}

}  // namespace

LocalFacebookProvider& LocalFacebookProvider::Install(Engine& engine, Options options) {
  if (auto* existing = engine.services().Get<LocalFacebookProvider>()) return *existing;
  auto& provider = engine.services().Own(std::make_unique<LocalFacebookProvider>(engine, std::move(options)));
  engine.services().Provide<FacebookService>(&provider);
  engine.AddSystem(provider);
  return provider;
}

// account_ and session_ read the member options_, since the parameter is already moved from;
// options_ must therefore stay declared before them.
LocalFacebookProvider::LocalFacebookProvider(Engine& engine, Options options)
    : engine_(engine),
      options_(std::move(options)),
      account_(LocalAccount::AccountsRoot(options_.dataDir), kService),
      session_(SessionFile::SecretsFolder(options_.dataDir), kService) {}

void LocalFacebookProvider::Init(std::function<void()> onInitComplete) {
  // A second Init returns here even while the first is still pending, and its callback is not
  // called.
  if (initStarted_) return;
  if (options_.appId.empty()) {
    engine_.log().Error("Facebook: app id not configured; the account cannot be linked");
    return;
  }
  initStarted_ = true;
  Later([this, onInitComplete = std::move(onInitComplete)] {
    // Set before the callback runs, so the callback can log in straight away.
    initialized_ = true;
    if (onInitComplete) onInitComplete();
  });
}

void LocalFacebookProvider::ActivateApp() {
  if (initialized_) ++activations_;
}

void LocalFacebookProvider::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                     std::function<void(const LoginResult&)> done) {
  // For log-ins that end before the question: the line is written at once, but the callback waits
  // for the next BeginFrame and so never runs inside this call.
  auto answer = [this, done](LoginResult r, const char* outcome) {
    Line("login", outcome);
    Later([done, r = std::move(r)] { done(r); });
  };
  LoginResult result;
  std::string problem;
  if (!initialized_) {
    result.error = "the library is not initialised";
    return answer(result, "fail");
  }
  std::optional<LocalAccount::Profile> profile = account_.Open(&problem);
  if (!profile) {
    engine_.log().Error(problem);
    result.error = problem;
    return answer(result, "fail");
  }
  ConsentGate& gate = ConsentGate::Install(engine_);
  gate.Ask("Facebook", profile->displayName, [this, permissions, done](ConsentAnswer consent) {
    LoginResult r;
    std::string why;
    switch (consent) {
      case ConsentAnswer::Allow:
        // Allow becomes a log-in only once the session is created. If that fails, consent is
        // changed to Fail so that the line below reports the failure and not a granted log-in.
        if (session_.Create(&why)) {
          r.granted = permissions;
        } else {
          engine_.log().Error(why);
          r.error = why;
          consent = ConsentAnswer::Fail;
        }
        break;
      case ConsentAnswer::Deny:
        r.declined = permissions;
        break;
      case ConsentAnswer::Cancel:
        r.cancelled = true;
        break;
      case ConsentAnswer::Fail:
        r.error = "the consent question could not be asked";
        break;
    }
    Line("login", ConsentAnswerName(consent));
    done(r);
  });
}

void LocalFacebookProvider::LogOut() {
  session_.Remove();
  Line("logout", "done");
}

void LocalFacebookProvider::GraphGet(const std::string& path, std::function<void(const GraphResult&)> done) {
  GraphResult result;
  size_t question = path.find('?');
  // The first unmet condition names the error. Without a '?', substr(0, npos) is the whole path,
  // so a bare /me/picture needs the separate npos test to be refused.
  if (!initialized_)
    result = GraphError("the library is not initialised");
  else if (path.substr(0, question) != kPicturePath || question == std::string::npos)
    result = GraphError("unknown path " + path.substr(0, 64));
  else if (!session_.Valid())
    result = GraphError("not logged in");
  else
    result = PictureAnswer(path.substr(question + 1));
  Later([done, result = std::move(result)] { done(result); });
}

FacebookService::GraphResult LocalFacebookProvider::PictureAnswer(const std::string& query) const {
  auto pairs = QueryPairs(query);
  // Keys are unique, so exactly three pairs with all three names found leave no room for an
  // unknown key. A missing key reads as an empty string through operator[], which fails this
  // comparison or Side below.
  if (!pairs || pairs->size() != 3 || (*pairs)["redirect"] != "false")
    return GraphError("the picture needs redirect=false, width and height");
  auto width = Side((*pairs)["width"]), height = Side((*pairs)["height"]);
  if (!width || !height) return GraphError("width and height must be 1 to " + std::to_string(kMaxPictureSide));
  std::string problem;
  auto profile = account_.Load(&problem);
  if (!profile) return GraphError(problem);
  DataFolder folder(account_.folder(), [](const std::string&) {});
  // Only the file name of picturePath counts: the picture is read from the account's folder,
  // whatever directory the stored path names.
  auto bytes = folder.Read(std::filesystem::path(profile->picturePath).filename().string());
  auto picture = bytes ? ImageCodec::DecodeImage(*bytes) : std::nullopt;
  if (!picture) return GraphError("the account picture is not a readable image");
  // The size is part of the name, so 200 by 100 goes to picture-200x100.jpg and different sizes do
  // not overwrite each other.
  std::string id = "picture-" + std::to_string(*width) + "x" + std::to_string(*height) + ".jpg";
  if (!folder.Write(id, ImageCodec::EncodeJpeg(ScaleTexture(*picture, *width, *height))))
    return GraphError("the scaled picture cannot be written");
  GraphResult r;
  r.text = nlohmann::json{{"data",
                           {{"url", "file://" + folder.FilePath(id)},
                            {"width", *width},
                            {"height", *height},
                            {"is_silhouette", false}}}}
               .dump();
  return r;
}

void LocalFacebookProvider::Line(const char* action, const std::string& outcome) const {
  account_.Report(options_.jsonLines, engine_.time().frameCount, action, outcome);
}

void LocalFacebookProvider::BeginFrame() {
  // Moved out before running: a step that calls Later adds to the emptied later_ and runs next
  // frame, instead of growing the vector this loop walks.
  auto due = std::move(later_);
  later_.clear();
  for (auto& step : due) step();
}

}  // namespace dd
