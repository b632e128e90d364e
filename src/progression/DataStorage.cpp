#include "progression/DataStorage.h"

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
  if (folderPath().empty() || !folder.EnsureExists() || !folder.Write(p.filename().string(), bytes)) {
    engine().log().Warning("Could not save " + path);
    return false;
  }
  return true;
}

bool DataStorage::SaveSprite(const std::string& id, const Sprite& sprite) {
  std::vector<uint8_t> jpeg = sprite.texture ? ImageCodec::EncodeJpeg(*sprite.texture) : std::vector<uint8_t>{};
  if (jpeg.empty()) {
    engine().log().Warning("Picture " + id + " has no readable pixels, not saved");
    return false;
  }
  return SaveData(jpeg, GetPath(id));
}

std::optional<DataStorage::Sprite> DataStorage::LoadSprite(const std::string& id) const {
  const DataFolder* folder = engine().services().Get<DataFolder>();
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

Routine DataStorage::DownloadTexture(std::string url, SpriteCallback callback) {
  AnswerOnce answer(std::move(callback));
  HttpClient* http = engine().services().Get<HttpClient>();
  if (!http) {
    engine().log().Warning("Download failed: no HTTP client");
    co_return;
  }
  auto response = std::make_shared<std::optional<HttpResponse>>();
  http->Get(url, [response](HttpResponse r) { *response = std::move(r); });
  // Polled here as well as by the frame loop, so the routine finishes wherever the
  // engine runs. The wait is a named local: GCC 12 destroys a temporary std::function
  // inside a co_await expression twice.
  WaitUntil finished{[http, response] {
    if (!*response) http->Poll();
    return response->has_value();
  }};
  co_await finished;
  std::optional<Texture> texture;
  if ((*response)->ok) texture = ImageCodec::DecodeImage((*response)->body);
  if (!texture) {
    engine().log().Warning("Download failed: " + url + ((*response)->ok ? " (not a picture)" : " (" + (*response)->error + ")"));
    co_return;
  }
  texture->readable = true;
  answer.Answer(WholeTexture(std::make_shared<Texture>(std::move(*texture)), {0.0f, 0.0f}));
}

DataStorage::Sprite DataStorage::WholeTexture(std::shared_ptr<const Texture> texture, Vector2 pivot) {
  Sprite s;
  s.width = texture ? texture->width() : 0;
  s.height = texture ? texture->height() : 0;
  s.texture = std::move(texture);
  s.pivot = pivot;
  return s;
}

}  // namespace dd
