/*
 * Keeps a made-up profile for one sign-in service as two files in a folder, and reads it back with
 * checks. Open is the usual path: EnsureExists writes the files when there is no account file,
 * then Load validates what is on disk, including an account edited by hand. Failures come back as
 * false or an empty optional, with the reason put into the caller's string by Fail.
 */
#include "platform/services/LocalAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/math/JsonLine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ImageCodec.h"
#include "platform/storage/JsonReader.h"

namespace dd {
namespace fs = std::filesystem;
namespace {

constexpr const char* kAccountFile = "account.json";
constexpr const char* kPictureFile = "picture.png";

// The full-name field of the user database may hold more parts after commas: "Ann Example,Room 1"
// gives "Ann Example". An empty one falls back to the login name, then to "Player". The cut keeps
// the name within the length Load accepts.
std::string UserName() {
  if (const passwd* pw = getpwuid(getuid())) {
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return gecos.substr(0, LocalAccount::kMaxNameBytes);
    if (pw->pw_name && *pw->pw_name) return std::string(pw->pw_name).substr(0, LocalAccount::kMaxNameBytes);
  }
  return "Player";
}

// A round badge in the service's own colour, so two linked accounts look different.
Texture DrawPicture(const std::string& service) {
  constexpr int kSize = 256;
  const bool google = service == "google";
  const Texture::Pixel ring = google ? Texture::Pixel{219, 68, 55, 255} : Texture::Pixel{59, 89, 152, 255};
  const Texture::Pixel face{245, 222, 190, 255}, back{236, 240, 245, 255};
  Texture t(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = x - kSize / 2.0f, dy = y - kSize / 2.0f;
      float r = std::sqrt(dx * dx + dy * dy);
      float hy = y - kSize * 0.4f;
      bool head = std::sqrt(dx * dx + hy * hy) < kSize * 0.18f;
      bool body = y > kSize * 0.62f && std::abs(dx) < kSize * 0.3f;
      // The ring test comes first, so it clips the body at the circle. With 256 pixels the ring
      // starts 120.32 from the centre and also fills the corners.
      t.SetPixel(x, y, r > kSize * 0.47f ? ring : head || body ? face : back);
    }
  return t;
}

}  // namespace

// Members are initialised in the order the class declares them, folder_ first, so `service` is
// still whole when the path is built and is moved from only afterwards.
LocalAccount::LocalAccount(std::string accountsRoot, std::string service)
    : folder_(fs::absolute(fs::path(accountsRoot) / service).lexically_normal().string()),
      service_(std::move(service)) {}

// Always returns false, so a bool method can return it directly. A null `error` just drops the
// reason.
bool LocalAccount::Fail(std::string* error, const std::string& why) const {
  if (error) *error = "The local " + service_ + " account in " + folder_ + " is unusable: " + why;
  return false;
}

bool LocalAccount::EnsureExists(std::string* error) {
  std::error_code ec;
  // Only the account file is looked for; if its picture is gone, nothing is drawn again and Load
  // reports it.
  if (fs::exists(fs::path(folder_) / kAccountFile, ec)) return true;
  DataFolder folder(folder_);
  if (!folder.EnsureExists()) return Fail(error, "the folder cannot be created");
  std::string json = nlohmann::json{{"displayName", UserName()}, {"picture", kPictureFile}}.dump(2) + "\n";
  // The picture is written first and the account file last, so an account file that exists stands
  // for a finished account. If the picture cannot be written, the next call starts over.
  if (!folder.Write(kPictureFile, ImageCodec::EncodePng(DrawPicture(service_))) ||
      !folder.Write(kAccountFile, std::vector<uint8_t>(json.begin(), json.end())))
    return Fail(error, "its files cannot be written");
  return true;
}

std::optional<LocalAccount::Profile> LocalAccount::Load(std::string* error) const {
  DataFolder folder(folder_, [](const std::string&) {});
  // Set before Read, so that an oversized file is refused instead of being parsed.
  folder.setMaxReadBytes(kMaxFileBytes);
  auto bytes = folder.Read(kAccountFile);
  if (!bytes) {
    Fail(error, std::string(kAccountFile) + " is missing, unreadable or too large");
    return std::nullopt;
  }
  std::string problem;
  nlohmann::json doc =
      JsonReader::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &problem);
  if (doc.is_discarded() || !doc.is_object()) {
    Fail(error, std::string(kAccountFile) + " is not a JSON object" + (problem.empty() ? "" : " (" + problem + ")"));
    return std::nullopt;
  }
  auto name = doc.find("displayName");
  auto picture = doc.find("picture");
  // The limit counts bytes, not characters: 22 characters of three bytes each make 66 and are
  // refused.
  if (name == doc.end() || !name->is_string() || name->get<std::string>().empty() ||
      name->get<std::string>().size() > kMaxNameBytes) {
    Fail(error, "\"displayName\" must be a text of 1 to " + std::to_string(kMaxNameBytes) + " bytes");
    return std::nullopt;
  }
  // Checked before the name is joined to the folder, because joining an absolute path with / would
  // replace the folder altogether.
  if (picture == doc.end() || !picture->is_string() || !DataFolder::IsValidId(picture->get<std::string>())) {
    Fail(error, "\"picture\" must name a file in the account's folder");
    return std::nullopt;
  }
  std::string path = fs::absolute(fs::path(folder_) / picture->get<std::string>()).lexically_normal().string();
  std::error_code ec;
  // With an error code this does not throw; a folder or an unreadable path counts as missing. The
  // picture is not decoded here.
  if (!fs::is_regular_file(path, ec)) {
    Fail(error, "its picture " + picture->get<std::string>() + " is missing");
    return std::nullopt;
  }
  return Profile{name->get<std::string>(), path};
}

std::optional<LocalAccount::Profile> LocalAccount::Open(std::string* error) {
  if (!EnsureExists(error)) return std::nullopt;
  return Load(error);
}

void LocalAccount::Report(std::ostream* out, int64_t frame, const char* action, const std::string& outcome) const {
  if (!out) return;
  JsonLine("account", frame).Text("service", service_).Text("action", action).Text("outcome", outcome).WriteTo(*out);
}

}  // namespace dd
