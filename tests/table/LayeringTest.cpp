#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every "folder/..." include of the table's own sources, as "file: include".
std::vector<std::string> ProjectIncludes(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string prefix = "#include \"";
      if (line.rfind(prefix, 0) != 0) continue;
      const std::string header = line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
      found.push_back(entry.path().filename().string() + ": " + header);
    }
  }
  return found;
}

// The table lies under the match, the online play and the hub: it may reach only its
// own folder, the records below it and the platform, never a folder that builds on it.
TEST(TableLayering, TableIncludesOnlyWhatLiesBelowIt) {
  const std::vector<std::string> below = {"table/", "shell/", "audio_text/", "progression/", "platform/"};
  const std::vector<std::string> includes = ProjectIncludes(fs::path(DD_SOURCE_DIR) / "src" / "table");
  ASSERT_GT(includes.size(), 20u) << "the table's sources were found";
  for (const std::string& item : includes) {
    const std::string header = item.substr(item.find(": ") + 2);
    bool allowed = false;
    for (const std::string& folder : below) allowed = allowed || header.rfind(folder, 0) == 0;
    // The hub sits in shell/ but above the table.
    allowed = allowed && header.rfind("shell/GameController.h", 0) != 0;
    EXPECT_TRUE(allowed) << item;
  }
}

}  // namespace
