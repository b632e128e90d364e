// Linking an account through the game's own buttons: the real program over a data
// folder, the question answered by presses or by --consent, the machine lines and the
// files on disk as the evidence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameProcess.h"
#include "platform/storage/TempDir.h"

namespace {

using dd::test::GameProcess;

// Each test owns a temporary folder holding both the game's data and its runtime directory, so no
// run meets the accounts of another test or of the machine's user.
class AccountScript : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
    setenv("XDG_RUNTIME_DIR", dir.Sub("run").c_str(), 1);
    std::filesystem::create_directories(dir.Sub("run"));
    // The XDG convention wants the runtime directory open to its owner alone, which is mode 0700.
    std::filesystem::permissions(dir.Sub("run"), std::filesystem::perms::owner_all);
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
  // The 3000 frames bound the run should a script never finish. Options in `more` come after the
  // script.
  std::vector<std::string> Args(const std::string& script, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--frames", "3000", "--data-dir", dir.Sub("data"), "--ui", script};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // A JPEG starts with the bytes FF D8. A missing file or one shorter than two bytes fails the
  // read, which also gives false.
  bool AvatarIsJpeg() const {
    std::ifstream in(dir.Sub("data") + "/avatar", std::ios::binary);
    unsigned char soi[2] = {};
    in.read(reinterpret_cast<char*>(soi), 2);
    return in && soi[0] == 0xFF && soi[1] == 0xD8;
  }
  dd::test::TempDir dir;
};

TEST_F(AccountScript, APersonAllowsTheQuestionAndTheAccountsPictureIsLinked) {
  GameProcess game(Args("press ProfileButton; press Facebook; wait 0.2; press Allow; wait 0.5"));
  EXPECT_TRUE(game.WaitForLine({"\"screen\":\"ConsentOverlay\"", "\"Facebook\"", "?\""}));
  EXPECT_TRUE(game.WaitForLine({"\"event\":\"account\"", "\"service\":\"facebook\"", "\"outcome\":\"allow\""}));
  EXPECT_TRUE(game.WaitForLine({"\"screen\":\"ProfileScreen\"", "Log Out"}));
  EXPECT_EQ(game.Wait(), 0);
  EXPECT_TRUE(AvatarIsJpeg());
}

// The missing avatar file shows that a cancelled question leaves nothing of the account on disk.
TEST_F(AccountScript, TheBackKeyCancelsTheQuestionAndTheLogInFails) {
  GameProcess game(Args("press ProfileButton; press Google; wait 0.2; back; wait 0.5"));
  EXPECT_TRUE(game.WaitForLine({"\"screen\":\"ConsentOverlay\"", "\"Google\""}));
  EXPECT_TRUE(game.WaitForLine({"\"event\":\"account\"", "\"service\":\"google\"", "\"outcome\":\"cancel\""}));
  EXPECT_TRUE(game.WaitForLine({"\"screen\":\"MessageDialog\"", "Sign-in failed"}));
  EXPECT_EQ(game.Wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.Sub("data") + "/avatar"));
}

TEST_F(AccountScript, HeadlessOutcomesAreChosenOnTheCommandLine) {
  for (const char* outcome : {"deny", "fail"}) {
    // The script presses no answer: `--consent` supplies it. Both runs use the same data folder,
    // so the second starts from what the first left.
    GameProcess game(Args("press ProfileButton; press Facebook; wait 0.5", {"--consent", outcome}));
    EXPECT_TRUE(game.WaitForLine({"\"event\":\"account\"", std::string("\"outcome\":\"") + outcome + "\""}));
    EXPECT_TRUE(game.WaitForLine({"\"screen\":\"MessageDialog\"", "Sign-in failed"})) << outcome;
    EXPECT_EQ(game.Wait(), 0);
  }
}

}  // namespace
