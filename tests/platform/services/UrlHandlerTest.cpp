/*
 * Checks the registration of the discduel link scheme on a Linux desktop, first as a text edit and
 * then as files on disk. WithDefault turns the old contents of a defaults list into the new ones.
 * Install writes the desktop entry and the list below the XDG folders, which the test redirects so
 * that the real user's settings stay untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/services/UrlHandlerInstaller.h"
#include "platform/storage/TempDir.h"

namespace dd {
namespace {

TEST(UrlHandler, TheSchemeDefaultIsSetAndOtherLinesKept) {
  EXPECT_EQ(UrlHandlerInstaller::WithDefault(""),
            "[Default Applications]\nx-scheme-handler/discduel=discduel-link.desktop\n");
  std::string before =
      "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/discduel=old.desktop\n"
      "[Added Associations]\nimage/png=viewer.desktop\n";
  // Only the value of the scheme line changes; its position, the neighbouring entry and the second
  // section stay as they were.
  EXPECT_EQ(UrlHandlerInstaller::WithDefault(before),
            "[Default Applications]\ntext/html=firefox.desktop\n"
            "x-scheme-handler/discduel=discduel-link.desktop\n"
            "[Added Associations]\nimage/png=viewer.desktop\n");
}

TEST(UrlHandler, InstallWritesTheEntryForThisUser) {
  test::TempDir dir;
  setenv("XDG_DATA_HOME", dir.Sub("share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.Sub("config").c_str(), 1);
  std::string error;
  std::string entry = UrlHandlerInstaller::Install("/opt/disc duel/discduel", &error);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  // Install returns the path of the entry it wrote, so a mismatch here prints the reason it gave.
  ASSERT_EQ(entry, dir.Sub("share") + "/applications/discduel-link.desktop") << error;
  std::ifstream in(entry);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Exec=\"/opt/disc duel/discduel\" --link %u\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType=x-scheme-handler/discduel;\n"), std::string::npos) << text;
  std::ifstream mime(dir.Sub("config") + "/mimeapps.list");
  std::string list((std::istreambuf_iterator<char>(mime)), {});
  EXPECT_NE(list.find("x-scheme-handler/discduel=discduel-link.desktop"), std::string::npos);
}

}  // namespace
}  // namespace dd
