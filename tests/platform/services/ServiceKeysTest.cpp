/*
 * Checks how service ids are read from two JSON files and how the discduel link scheme is
 * registered for a user. Loading starts from the shipped file and lets each usable field of the
 * user's file replace its counterpart, while a field of the wrong type is logged and changes
 * nothing. The handler tests first edit a defaults list as plain text, then install real files
 * below redirected XDG folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/services/ServiceKeys.h"
#include "platform/services/UrlHandlerInstaller.h"
#include "platform/storage/TempDir.h"

namespace dd {
namespace {

TEST(ServiceKeys, TheUsersFileOverridesTheShippedOneFieldByField) {
  test::TempDir dir;
  std::ofstream(dir.Sub("shipped.json")) << R"({"facebook":{"appId":"app"},"google":{"androidClientId":"YOUR_ID"},
                                              "links":{"regions":["eu","us"]}})";
  // Only androidClientId is usable here and replaces YOUR_ID. The number for iOSClientId and the
  // bare string where regions needs a list are the two broken fields counted below.
  std::ofstream(dir.Sub("user.json")) << R"({"google":{"androidClientId":"mine","iOSClientId":7},
                                           "links":{"regions":"eu"}})";
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  ServiceKeys keys = ServiceKeys::Load(dir.Sub("shipped.json"), dir.Sub("user.json"), log);
  EXPECT_EQ(keys.facebookAppId, "app");
  EXPECT_EQ(keys.googleAndroidClientId, "mine");
  EXPECT_EQ(keys.linkRegions, (std::vector<std::string>{"eu", "us"})) << "a broken field keeps what was there";
  EXPECT_EQ(lines.size(), 2u) << "one line per broken field";
  // With neither file present Load still returns a value, and the id it holds counts as not
  // configured.
  ServiceKeys none = ServiceKeys::Load(dir.Sub("missing.json"), dir.Sub("absent.json"), log);
  EXPECT_TRUE(ServiceKeys::IsPlaceholder(none.facebookAppId));
}

TEST(ServiceKeys, PlaceholdersMeanNotConfigured) {
  // The two spellings of "your" show that case does not matter. A run of zeros is a placeholder,
  // but 1234567890 below is not, although it contains one.
  for (const char* id : {"", "0000000", "YOUR_CLIENT_ID.apps.googleusercontent.com", "your_app_id", "PLACEHOLDER"})
    EXPECT_TRUE(ServiceKeys::IsPlaceholder(id)) << id;
  for (const char* id : {"discduel-local", "1234567890", "abc.apps.googleusercontent.com"})
    EXPECT_FALSE(ServiceKeys::IsPlaceholder(id)) << id;
}

TEST(UrlHandler, TheSchemeDefaultIsSetAndOtherLinesKept) {
  EXPECT_EQ(UrlHandlerInstaller::WithDefault(""),
            "[Default Applications]\nx-scheme-handler/discduel=discduel-link.desktop\n");
  // The old scheme line sits between other entries, so the result shows that it is replaced in
  // place and not added a second time.
  std::string before =
      "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/discduel=old.desktop\n"
      "[Added Associations]\nimage/png=viewer.desktop\n";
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
  // Both variables are cleared before the first ASSERT, so an early return cannot leave them set
  // for later tests.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(entry, dir.Sub("share") + "/applications/discduel-link.desktop") << error;
  std::ifstream in(entry);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The program path contains a space, so it needs the quotes to stay one argument. The desktop
  // puts the opened URL in place of %u.
  EXPECT_NE(text.find("Exec=\"/opt/disc duel/discduel\" --link %u\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType=x-scheme-handler/discduel;\n"), std::string::npos) << text;
  std::ifstream mime(dir.Sub("config") + "/mimeapps.list");
  std::string list((std::istreambuf_iterator<char>(mime)), {});
  EXPECT_NE(list.find("x-scheme-handler/discduel=discduel-link.desktop"), std::string::npos);
}

}  // namespace
}  // namespace dd
