#include "shell/AssetPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace dd {

namespace fs = std::filesystem;

namespace {

// settings.json is the one file every assets folder has, so it tells ours apart from
// any other folder that happens to be called "assets".
bool IsAssetsFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "settings.json", error);
}

fs::path ExecutableFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe.parent_path();
}

}  // namespace

std::string AssetsPath() {
  if (const char* env = std::getenv("DISCDUEL_ASSETS"); env && *env) return env;

  fs::path folder = ExecutableFolder();
  for (int up = 0; up < 6 && !folder.empty(); ++up) {
    if (IsAssetsFolder(folder / "assets")) return (folder / "assets").string();
    if (IsAssetsFolder(folder / "share" / "discduel" / "assets")) {
      return (folder / "share" / "discduel" / "assets").string();
    }
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
#ifdef DD_SOURCE_DIR
  if (IsAssetsFolder(fs::path(DD_SOURCE_DIR) / "assets")) return (fs::path(DD_SOURCE_DIR) / "assets").string();
#endif
  return "assets";
}

std::string AssetPath(const std::string& name) { return (fs::path(AssetsPath()) / name).string(); }

}  // namespace dd
