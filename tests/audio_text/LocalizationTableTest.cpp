/*
 * Checks the localization table at two levels: the JSON asset the game ships, and small inline
 * documents that exercise the parser. Parsing does not throw on bad input; it collects messages in
 * errors, which ok() reflects, and keeps the entries it could read. The shipped asset must load
 * without errors, hold every tag listed here and carry matching placeholders in its three
 * languages.
 */
#include "audio_text/LocalizationTable.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace dd {
namespace {

// DD_SOURCE_DIR has to be a string literal supplied by the build, because it is joined to the path
// by literal concatenation.
const char* kShipped = DD_SOURCE_DIR "/assets/localization.json";

// Every tag the game's screens, dialogs and controllers ask for by name.
const char* kGameTags[] = {
    "All", "Bonus", "BonusDialog", "BonusMatch", "Cancel", "Challenges", "Complete", "Connecting",
    "CustomGame", "Customization", "DailyRewards", "DailySpin", "Disconnected", "Done", "Draw",
    "ExtraSpin", "ExtraSpinDialog", "Fail", "FortuneWheel", "FourStarsTip", "Good", "Hours",
    "InGameMatchMessage", "InviteFriend", "Language", "Leaderboard", "LinkDialog", "LogInFailedDialog",
    "LogOut", "Loss", "MainMenu", "MatchStarts", "Message", "Minutes", "MoneyMatch", "Multiplayer",
    "NewChallengeUnlocked", "Next", "NextMatchDelay", "NextSpinIn", "NextTournamentDelay", "No",
    "NotEnoughMoneyDialog", "NotEnoughMoneyForSkinDialog", "NotEnoughStarsDialog", "Off", "Okay",
    "OpponentsTurn", "Pause", "Perfect", "Play", "PlayerLeft", "Players", "Processing", "Quit",
    "QuitDialog", "Replay", "Restart", "Resume", "RewardedVideo", "Rewards", "RoomIsNotAvailable",
    "Rounds", "Searching", "Select", "Selected", "ServerUnableDialog", "Settings", "Sfx", "Sounds",
    "SpinIt", "ThreeStarsTip", "TimeFormat", "Tournament", "TournamentStage0", "TryAgain", "Tutorial",
    "TutorialDialog", "TwoStarsTip", "Unlock", "Victory", "Waiting", "Well", "WellDone", "Yes",
    "YourTurn",
    // composed at run time and set by designers
    "Player0Win", "Player1Win", "TournamentStage1", "TournamentStage2", "TournamentStage3",
    "InviteSubject", "Human", "Bot", "TutorialIntroTitle", "TutorialIntroMessage", "TutorialAimMessage",
    "TutorialBoosterTitle", "TutorialBoosterInfo", "TutorialBoosterMessage", "TutorialGotIt",
    "English", "Russian", "Japanese",
};

// Returns the distinct numbered slots of a text, so order and repetition do not matter: "{1} of
// {0}, {1}" gives {"{0}", "{1}"}. A translation may therefore reorder its slots freely. The regex
// is static so that it is compiled once, not for each text.
std::set<std::string> Placeholders(const std::string& text) {
  static const std::regex slot(R"(\{\d+\})");
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slot); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(LocalizationTable, ShippedTableIsCompleteInEveryLanguage) {
  LocalizationTable table = LocalizationTable::LoadFile(kShipped);
  // The streamed message is evaluated only on failure, so front() is not called on an empty error
  // list.
  ASSERT_TRUE(table.ok()) << table.errors.front();
  EXPECT_TRUE(table.duplicates.empty());

  std::set<std::string> tags;
  for (const auto& c : table.data.categories)
    for (const auto& f : c.fields) {
      tags.insert(f.tag);
      // Fatal on purpose: a field with too few values ends the test here, before values[1] and
      // values[2] are read below.
      ASSERT_EQ(f.values.size(), table.data.labels().size()) << f.tag;
      for (const std::string& v : f.values) EXPECT_FALSE(v.empty()) << f.tag;
      // A translation that drops or adds a slot would print a raw "{1}" or lose the number.
      EXPECT_EQ(Placeholders(f.values[1]), Placeholders(f.values[0])) << f.tag;
      EXPECT_EQ(Placeholders(f.values[2]), Placeholders(f.values[0])) << f.tag;
    }
  // Not fatal, so one run lists every tag that is absent instead of stopping at the first.
  for (const char* tag : kGameTags) EXPECT_TRUE(tags.count(tag)) << "missing tag " << tag;

  ASSERT_EQ(table.languages.size(), 3u);
  EXPECT_EQ(table.languages[0].language, SystemLanguage::English);
  EXPECT_EQ(table.languages[1].language, SystemLanguage::Russian);
  EXPECT_EQ(table.languages[2].language, SystemLanguage::Japanese);
  // Ids must equal positions, because a language id also selects the entry in each field's values:
  // id 1 is Russian and reads values[1].
  for (size_t i = 0; i < table.languages.size(); ++i) EXPECT_EQ(table.languages[i].id, static_cast<int>(i));
  EXPECT_EQ(table.defaultLanguage, 0);
}

TEST(LocalizationTable, DuplicateTagsAcrossCategoriesAreReported) {
  auto table = LocalizationTable::Parse(R"({"languages": [],
    "categories": [
      {"name": "A", "fields": [{"tag": "Yes", "values": ["Yes"]}, {"tag": "No", "values": ["No"]}]},
      {"name": "B", "fields": [{"tag": "Yes", "values": ["Sure"]}, {"tag": "Yes", "values": ["Yep"]}]}]})",
                                        "t.json");
  // "Yes" occurs three times, once in A and twice in B, yet it is listed once. Repeats inside one
  // category and across categories count alike.
  EXPECT_EQ(table.duplicates, std::vector<std::string>{"Yes"});
  ASSERT_FALSE(table.ok());
  EXPECT_NE(table.errors.back().find("\"Yes\""), std::string::npos);
  // rfind with position 0 can match only at the start, so this asserts that the message begins
  // with the source name given to Parse.
  EXPECT_EQ(table.errors.back().rfind("t.json", 0), 0u);
}

TEST(LocalizationTable, BrokenInputIsReportedAndGoodEntriesKept) {
  struct Case {
    const char* name;
    const char* json;
    size_t fieldsKept;
  };
  // fieldsKept shows how far an error reaches. Unparsable text or a wrong root leaves nothing, and
  // a bad field costs only itself. In the foldout case "Ok" survives its bad foldout while "No" is
  // dropped for its null values, which leaves 1. Errors in the languages or the default language
  // leave the fields alone.
  const Case cases[] = {
      {"not json", "{\"categories\": [", 0},
      {"root is a list", "[]", 0},
      {"field without tag", R"({"languages": [], "categories": [{"name": "A", "fields": [
          {"values": ["x"]}, {"tag": "Ok", "values": ["Ok"]}]}]})", 1},
      {"value that is not text", R"({"languages": [], "categories": [{"name": "A", "fields": [
          {"tag": "Bad", "values": ["x", 5]}, {"tag": "Ok", "values": ["Ok"]}]}]})", 1},
      {"foldout of the wrong kind", R"({"languages": [], "categories": [{"name": "A", "foldout": 3,
          "fields": [{"tag": "Ok", "values": ["Ok"], "foldout": "yes"}, {"tag": "No", "values": null}]}]})", 1},
      {"unknown system language", R"({"languages": [{"id": 0, "tag": "X", "language": "Klingon"}],
          "categories": [{"name": "A", "fields": [{"tag": "Ok", "values": ["Ok"]}]}]})", 1},
      {"repeated language id", R"({"languages": [{"id": 0, "language": "en"}, {"id": 0, "language": "ru"}],
          "categories": [{"name": "A", "fields": [{"tag": "Ok", "values": ["Ok"]}]}]})", 1},
      {"default language not a number", R"({"defaultLanguage": "ru", "languages": [],
          "categories": [{"name": "A", "fields": [{"tag": "Ok", "values": ["Ok"]}]}]})", 1},
  };
  for (const Case& c : cases) {
    LocalizationTable table;
    // The table is declared outside the macro because the checks below still need the parsed
    // result.
    ASSERT_NO_THROW(table = LocalizationTable::Parse(c.json, "t.json")) << c.name;
    EXPECT_FALSE(table.ok()) << c.name;
    size_t kept = 0;
    for (const auto& cat : table.data.categories) kept += cat.fields.size();
    EXPECT_EQ(kept, c.fieldsKept) << c.name;
  }
  // An unreadable file is reported the same way as bad JSON, through errors, and the message names
  // the path.
  auto missing = LocalizationTable::LoadFile("/nonexistent/localization.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.errors[0].find("/nonexistent/localization.json"), std::string::npos);
}

// "English" and "ja" go through the same lookup. The tag is a free label and is kept as written,
// so "Jap" has no influence on the language chosen. An empty category list is not an error.
TEST(LocalizationTable, LanguagesAcceptEngineNamesAndLocaleCodes) {
  auto table = LocalizationTable::Parse(R"({"defaultLanguage": 1,
    "languages": [{"id": 0, "tag": "Eng", "language": "English"}, {"id": 1, "tag": "Jap", "language": "ja"}],
    "categories": []})", "t.json");
  ASSERT_TRUE(table.ok()) << table.errors.front();
  EXPECT_EQ(table.defaultLanguage, 1);
  ASSERT_EQ(table.languages.size(), 2u);
  EXPECT_EQ(table.languages[0].language, SystemLanguage::English);
  EXPECT_EQ(table.languages[1].language, SystemLanguage::Japanese);
  EXPECT_EQ(table.languages[1].tag, "Jap");
}

}  // namespace
}  // namespace dd
