#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"
#include "platform/storage/Texture.h"

namespace dd {

// Binary files of the persistent data folder (the player's avatar) and pictures
// downloaded from the web. Lives on the persistent game resources object; reaches the
// folder and the HTTP client as services of its engine (DataFolder, HttpClient), so
// without them it stores nothing and every download reports failure.
class DataStorage : public Component {
 public:
  static constexpr const char* kAvatar = "avatar";
  // Downloaded pictures come from outside: their bytes, their decoded size and the wait
  // for them are bounded.
  static constexpr std::size_t kMaxDownloadBytes = 5u << 20;
  static constexpr int kMaxDownloadSide = 2048;
  static constexpr double kDownloadTimeoutSeconds = 15.0;
  // Real seconds a download may take before it counts as failed.
  double downloadTimeoutSeconds = kDownloadTimeoutSeconds;
  // The one folder a file:// address may point into: the local accounts' pictures.
  static constexpr const char* kAccountsFolder = "accounts";

  // A picture: a region of a texture and the point it is placed by.
  struct Sprite {
    std::shared_ptr<const Texture> texture;
    int x = 0, y = 0, width = 0, height = 0;
    // Fraction of the region: (0.5, 0.5) = centre, (0, 0) = lower-left corner.
    Vector2 pivot{0.5f, 0.5f};
  };
  using SpriteCallback = std::function<void(std::optional<Sprite>)>;

  // The data folder's path, empty when the engine has none.
  std::string folderPath() const;
  // "{folderPath}/{id}".
  std::string GetPath(const std::string& id) const;

  // Replaces the file at path with bytes in one step (a kill leaves the old or the
  // new file, never half of one). False, with a log line, when it cannot be written.
  bool SaveData(const std::vector<uint8_t>& bytes, const std::string& path);
  // The picture's texture as JPEG at the encoder's default quality, under GetPath(id).
  bool SaveSprite(const std::string& id, const Sprite& sprite);
  // None when there is no file or it does not decode as a picture (logged); else the
  // whole texture, bilinear, pivot at the centre.
  std::optional<Sprite> LoadSprite(const std::string& id) const;

  // Starts DownloadTexture as a routine of this component and returns at once.
  void DownloadSpite(const std::string& url, SpriteCallback callback);
  // GET url (http or https) or read it (file:// inside the data folder's accounts
  // folder) and decode the body; the callback gets the whole picture with its pivot at
  // the lower-left corner, or none after a network error, an HTTP error status, another
  // kind of address, a body over kMaxDownloadBytes, a picture over kMaxDownloadSide, no
  // answer within downloadTimeoutSeconds of real time (a paused game too), or a body that is not a picture.
  // It is called exactly once, also when the routine is dropped early because its
  // object went away.
  Routine DownloadTexture(std::string url, SpriteCallback callback);

  // The bytes of a file:// address inside the accounts folder; none (with the reason)
  // for anything else.
  std::optional<std::vector<uint8_t>> ReadAccountFile(const std::string& url, std::string* error) const;

  static Sprite WholeTexture(std::shared_ptr<const Texture> texture, Vector2 pivot);
};

}  // namespace dd
