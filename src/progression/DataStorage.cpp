/*
 * Keeps pictures as files in the data folder and fetches others by HTTP or from the accounts
 * folder. SaveSprite encodes to JPEG and hands the bytes to SaveData; LoadSprite reads them back
 * through the DataFolder service. DownloadTexture is a coroutine that gathers the bytes, checks
 * their size, decodes them and answers through AnswerOnce. Its failure branches only log and
 * co_return: the destructor of AnswerOnce then gives the callback none.
 */
#include "progression/DataStorage.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/HttpClient.h"
#include "platform/storage/ImageCodec.h"

namespace dd {
namespace {

// Hands the callback none if the routine ends without answering, so a caller waiting
// for its picture is never left hanging.
class AnswerOnce {
 public:
  explicit AnswerOnce(DataStorage::SpriteCallback callback) : callback_(std::move(callback)) {}
  AnswerOnce(const AnswerOnce&) = delete;
  AnswerOnce& operator=(const AnswerOnce&) = delete;
  ~AnswerOnce() { Answer(std::nullopt); }

  void Answer(std::optional<DataStorage::Sprite> sprite) {
    if (!callback_) return;
    // The member is emptied before the call, so a second Answer, the destructor, or a callback
    // that leads back here finds nothing left to call. The explicit nullptr is needed because a
    // moved-from std::function is in an unspecified state.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    callback(std::move(sprite));
  }

 private:
  DataStorage::SpriteCallback callback_;
};

}  // namespace

std::string DataStorage::folderPath() const {
  const DataFolder* folder = engine().services().Get<DataFolder>();
  return folder ? folder->path() : std::string();
}

std::string DataStorage::GetPath(const std::string& id) const { return folderPath() + "/" + id; }

bool DataStorage::SaveData(const std::vector<uint8_t>& bytes, const std::string& path) {
  std::filesystem::path p(path);
  DataFolder folder(p.parent_path().string(), engine().log().Printer(Log::Level::Warning));
  // Without a data folder GetPath("avatar") is "/avatar"; testing folderPath first stops the chain
  // before anything is created or written there.
  if (folderPath().empty() || !folder.EnsureExists() || !folder.Write(p.filename().string(), bytes)) {
    engine().log().Warning("Could not save " + path);
    return false;
  }
  return true;
}

bool DataStorage::SaveSprite(const std::string& id, const Sprite& sprite) {
  // Only the texture is encoded. The sprite's region and pivot are not stored, so LoadSprite
  // returns the whole texture with a centred pivot.
  std::vector<uint8_t> jpeg = sprite.texture ? ImageCodec::EncodeJpeg(*sprite.texture) : std::vector<uint8_t>{};
  if (jpeg.empty()) {
    engine().log().Warning("Picture " + id + " has no readable pixels, not saved");
    return false;
  }
  return SaveData(jpeg, GetPath(id));
}

std::optional<DataStorage::Sprite> DataStorage::LoadSprite(const std::string& id) const {
  const DataFolder* folder = engine().services().Get<DataFolder>();
  // A missing file is an ordinary case and returns none without a log line; only a file that
  // exists but cannot be read or decoded is warned about.
  if (!folder || !folder->Exists(id)) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes = folder->Read(id);
  std::optional<Texture> texture = bytes ? ImageCodec::DecodeImage(*bytes) : std::nullopt;
  if (!texture) {
    engine().log().Warning("Stored picture " + id + " is not a readable image");
    return std::nullopt;
  }
  texture->filterMode = Texture::FilterMode::Bilinear;
  return WholeTexture(std::make_shared<Texture>(std::move(*texture)), {0.5f, 0.5f});
}

void DataStorage::DownloadSpite(const std::string& url, SpriteCallback callback) {
  StartRoutine(DownloadTexture(url, std::move(callback)));
}

// Both parameters are taken by value so that they live in the coroutine frame; a reference could
// dangle once the routine has been suspended.
Routine DataStorage::DownloadTexture(std::string url, SpriteCallback callback) {
  AnswerOnce answer(std::move(callback));
  auto fail = [&](const std::string& why) {
    engine().log().Warning("Download failed: " + url.substr(0, 256) + " (" + why + ")");
  };
  std::vector<uint8_t> body;
  if (url.rfind("file://", 0) == 0) {
    std::string why;
    auto bytes = ReadAccountFile(url, &why);
    if (!bytes) {
      fail(why);
      co_return;
    }
    body = std::move(*bytes);
  } else if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
    HttpClient* http = engine().services().Get<HttpClient>();
    if (!http) {
      fail("no HTTP client");
      co_return;
    }
    // The slot is shared with the HTTP callback, which may still run after this routine has given
    // up and its frame is gone.
    auto response = std::make_shared<std::optional<HttpResponse>>();
    http->Get(url, [response](HttpResponse r) { *response = std::move(r); });
    // Polled here as well as by the frame loop, so the routine finishes wherever the
    // engine runs; a paused game (time scale 0) still gives up after the real-time
    // limit. The wait is a named local: GCC 12 destroys a temporary std::function
    // inside a co_await expression twice.
    const Time& time = engine().time();
    // With the clock at 100 and a limit of 15, the wait ends at the first check after 115.
    double deadline = time.unscaledTime + downloadTimeoutSeconds;
    WaitUntil finished{[http, response, &time, deadline] {
      if (!*response) http->Poll();
      return response->has_value() || time.unscaledTime > deadline;
    }};
    co_await finished;
    // Tests the reply, not the clock, so an answer that arrives on the last check still counts.
    if (!*response) {
      fail("no answer in " + std::to_string(downloadTimeoutSeconds) + " s");
      co_return;
    }
    if (!(*response)->ok) {
      fail((*response)->error);
      co_return;
    }
    body = std::move((*response)->body);
  } else {
    fail("only http, https and the accounts' file:// addresses are fetched");
    co_return;
  }
  // Applies to both sources. Exactly 5242880 bytes pass, one more fails.
  if (body.size() > kMaxDownloadBytes) {
    fail("larger than " + std::to_string(kMaxDownloadBytes) + " bytes");
    co_return;
  }
  std::optional<Texture> texture =
      ImageCodec::DecodeImage(body, ImageCodec::Limits{kMaxDownloadBytes, kMaxDownloadSide, kMaxDownloadSide});
  if (!texture) {
    fail("not a picture of at most " + std::to_string(kMaxDownloadSide) + " x " + std::to_string(kMaxDownloadSide));
    co_return;
  }
  texture->readable = true;
  answer.Answer(WholeTexture(std::make_shared<Texture>(std::move(*texture)), {0.0f, 0.0f}));
}

std::optional<std::vector<uint8_t>> DataStorage::ReadAccountFile(const std::string& url, std::string* error) const {
  namespace fs = std::filesystem;
  auto refuse = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string folder = folderPath();
  if (folder.empty()) return refuse("no data folder");
  std::error_code ec;
  // canonical needs an existing path, so a missing accounts folder ends here. The root is resolved
  // like the file below, otherwise a link in the data folder's own path would make the two differ.
  fs::path root = fs::canonical(fs::path(folder) / kAccountsFolder, ec);
  if (ec) return refuse("no accounts folder");
  std::string path = url.substr(std::string("file://").size());
  if (path.empty() || path[0] != '/') return refuse("a file:// address needs an absolute path");
  // Symbolic links and ".." are resolved first, so only what really lies inside counts.
  fs::path real = fs::canonical(path, ec);
  if (ec) return refuse("no such file");
  // Compares whole path components: for root /d/accounts, the file /d/accounts2/a.png differs at
  // the last root component, where a plain text prefix would have matched. The folder itself
  // matches but is not a regular file.
  auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (rootEnd != root.end() || !fs::is_regular_file(real, ec)) return refuse("outside the accounts folder");
  // Opened on the file's own parent, so subfolders of the accounts folder work too. Its log is
  // discarded because the reason goes back through error.
  DataFolder reader(real.parent_path().string(), [](const std::string&) {});
  reader.setMaxReadBytes(kMaxDownloadBytes);
  auto bytes = reader.Read(real.filename().string());
  if (!bytes) return refuse("unreadable or larger than " + std::to_string(kMaxDownloadBytes) + " bytes");
  return bytes;
}

DataStorage::Sprite DataStorage::WholeTexture(std::shared_ptr<const Texture> texture, Vector2 pivot) {
  Sprite s;
  // The sizes must be read before the pointer is moved into the sprite. A null texture gives a 0 x
  // 0 region.
  s.width = texture ? texture->width() : 0;
  s.height = texture ? texture->height() : 0;
  s.texture = std::move(texture);
  s.pivot = pivot;
  return s;
}

}  // namespace dd
