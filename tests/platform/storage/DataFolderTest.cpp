/*
 * Checks a folder that stores blocks of bytes under ids: its default place, the ids it accepts,
 * the size it reads back and what is left when a writer is killed. The tests work in temporary
 * folders, and some collect log lines to count the reported problems. For the kill test a child
 * process overwrites one file in a loop, and the parent reads the result after each kill.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/storage/DataFolder.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Filled(std::size_t n, uint8_t value) { return Bytes(n, value); }

// Lists whatever lies in the folder, dot files included, so a forgotten temporary file is seen.
// The order is unspecified, so a caller that compares names sorts them first.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    // The value is copied because a later setenv may invalidate the pointer from getenv. An unset
    // variable leaves old_ without a value, which differs from an empty one.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, DefaultPathFollowsXdgDataHome) {
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(DataFolder::DefaultPath(), "/data/xdg/discduel");
  // A relative path is ignored, so the result falls back to the folder below HOME, just as with no
  // variable at all.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/discduel");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/discduel");
}

TEST(DataFolder, WriteReplacesAndReadsBackWithoutLeftovers) {
  test::TempDir tmp;
  DataFolder folder(tmp.Sub("nested/data"));
  ASSERT_TRUE(folder.EnsureExists());
  EXPECT_EQ(folder.FilePath("avatar"), tmp.Sub("nested/data") + "/avatar");
  EXPECT_FALSE(folder.Exists("avatar"));
  EXPECT_FALSE(folder.Read("avatar").has_value());

  ASSERT_TRUE(folder.Write("avatar", Filled(1000, 7)));
  // The second write is shorter: after 1000 bytes and then 10, exactly 10 must come back, with no
  // tail of the old contents.
  ASSERT_TRUE(folder.Write("avatar", Filled(10, 9)));
  EXPECT_TRUE(folder.Exists("avatar"));
  EXPECT_EQ(folder.Read("avatar"), Filled(10, 9));
  ASSERT_TRUE(folder.Write("empty", {}));
  // An empty file reads as an empty value, unlike a missing one, which gives no value.
  EXPECT_EQ(folder.Read("empty"), Bytes{});
  auto names = Names(folder.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"avatar", "empty"}));
}

TEST(DataFolder, RefusesIdsThatLeaveTheFolder) {
  test::TempDir tmp;
  DataFolder folder(tmp.Sub("data"), [](const std::string&) {});
  ASSERT_TRUE(folder.EnsureExists());
  // A real file outside the folder, so that reading "../secret" would succeed if the id were let
  // through.
  std::ofstream(tmp.Sub("secret")) << "outside";
  // The explicit length 3 keeps the zero byte inside the string; without it the id would be just
  // "a". The 300 characters exceed the usual 255-byte limit for a file name.
  const std::vector<std::string> bad = {"",       ".",          "..",       "../secret",
                                        "a/b",    "/etc/passwd", "a\\b",     ".hidden",
                                        std::string("a\0b", 3),  std::string(300, 'x')};
  for (const std::string& id : bad) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(DataFolder::IsValidId(id));
    EXPECT_FALSE(folder.Write(id, Filled(3, 1)));
    EXPECT_FALSE(folder.Read(id).has_value());
    EXPECT_FALSE(folder.Exists(id));
  }
  EXPECT_TRUE(Names(folder.path()).empty());
  EXPECT_EQ(Names(tmp.path()).size(), 2u);  // data/ and secret, nothing new
}

TEST(DataFolder, ReadRefusesFilesOverTheCapAndNonFiles) {
  test::TempDir tmp;
  std::vector<std::string> log;
  DataFolder folder(tmp.path(), [&](const std::string& s) { log.push_back(s); });
  // The limit is inclusive and applies to reading: 16 bytes come back and 17 do not, though both
  // writes succeed.
  folder.setMaxReadBytes(16);
  ASSERT_TRUE(folder.Write("small", Filled(16, 1)));
  ASSERT_TRUE(folder.Write("large", Filled(17, 1)));
  fs::create_directory(tmp.Sub("dir"));
  EXPECT_TRUE(folder.Read("small").has_value());
  EXPECT_FALSE(folder.Read("large").has_value());
  EXPECT_FALSE(folder.Read("dir").has_value());
  EXPECT_FALSE(folder.Exists("dir"));
  EXPECT_EQ(log.size(), 2u);
}

TEST(DataFolder, WriteIntoMissingFolderFailsCleanly) {
  test::TempDir tmp;
  std::vector<std::string> log;
  DataFolder folder(tmp.Sub("absent"), [&](const std::string& s) { log.push_back(s); });
  EXPECT_FALSE(folder.Write("avatar", Filled(4, 1)));
  EXPECT_EQ(log.size(), 1u);
}

TEST(DataFolder, KillDuringWritesLeavesOldOrNewFile) {
  test::TempDir tmp;
  DataFolder folder(tmp.path());
  // The two contents differ in length and in every byte, so a cut or mixed file equals neither.
  const Bytes a = Filled(300000, 'a'), b = Filled(500000, 'b');
  ASSERT_TRUE(folder.Write("avatar", a));
  // Different delays let the kill land at different points of the write loop.
  for (int runMs : {2, 9, 23}) {
    ASSERT_TRUE(test::RunAndKill(
        [&](int readyFd) {
          // The byte is sent after the first complete write, so the kill falls among the later
          // ones. The count is large so that the loop is still running then; a child that finished
          // would make RunAndKill return false.
          for (int i = 0; i < 100000; ++i) {
            folder.Write("avatar", i % 2 ? a : b);
            if (i == 0) {
              char one = 1;
              [[maybe_unused]] ssize_t n = ::write(readyFd, &one, 1);
            }
          }
        },
        runMs));
    auto got = folder.Read("avatar");
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(*got == a || *got == b) << "size " << got->size();
  }
}

}  // namespace
}  // namespace dd
