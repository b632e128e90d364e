// The game driven by its own buttons from the command line, as the tests of every
// mode will drive it: `--ui` scripts on the real scene, headless, over a data folder,
// with the machine-mode `screen` lines and the stored switches as the evidence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/CommandLine.h"
#include "app/DataCommands.h"
#include "app/GameApp.h"
#include "app/GameRun.h"
#include "app/IsoInstant.h"
#include "app/SimulatedClock.h"
#include "app/UiScriptRunner.h"
#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/storage/SqlitePreferences.h"
#include "progression/GameData.h"
#include "shell/GameResources.h"

using namespace dd;
namespace fs = std::filesystem;

namespace {

using apptest::Has;
using apptest::Shown;

// Adds one reader over the event lines of a run. Play runs the game over `dir` and returns its
// exit code: 0 when the script got to its end, 1 when a step could not run, 2 when the game
// refused its files at the start. The folder outlives a Play, so a second one in the same test
// meets what the first stored, while screens, events, errors and log are those of the latest run.
class UiScript : public apptest::GameRun {
 protected:
  // The fb_success of every tutorial analytics line, in order.
  std::vector<bool> TutorialAnalytics() const {
    // A declined tutorial gives {false}, one played through gives {true}, and one left half way
    // gives an empty list.
    std::vector<bool> sent;
    for (const auto& e : events)
      if (e.value("event", "") == "analytics" && e.value("name", "") == "fb_mobile_tutorial_completion")
        sent.push_back(e["parameters"]["fb_success"].get<bool>());
    return sent;
  }
};

}  // namespace

// The back key on the main menu brings up the quit question. Both answers are tried in separate
// runs, since the second one ends the game.
TEST_F(UiScript, TheQuitQuestionRefusedKeepsTheGameAndAcceptedEndsIt) {
  // Refused: the menu again, and the script goes on to its end.
  ASSERT_EQ(Play("back; press No; wait 0.5; press Settings"), 0) << errors;
  EXPECT_EQ(Order(), (std::vector<std::string>{"MainMenuScreen", "ConfirmScreen", "MainMenuScreen", "SettingsScreen"}));
  EXPECT_TRUE(Has(Last("ConfirmScreen"), "Are you sure you want to quit the game?"));
  // Accepted: the game quits at once, so the step after it never runs (it would fail).
  ASSERT_EQ(Play("back; press Yes; wait 1; press NoSuchButton"), 0) << errors;
  // Nothing is shown after the question, so the menu did not come back before the game ended.
  EXPECT_EQ(Order().back(), "ConfirmScreen");
  EXPECT_EQ(errors.find("NoSuchButton"), std::string::npos) << errors;
}

TEST_F(UiScript, TheSoundTabsStoreBothSwitches) {
  struct Case {
    const char* tab;
    int effects, music;
  };
  // Effects comes twice on purpose: the runs share one folder, so it is reached once from Off,
  // where the effects must come on, and once from All, where the music must go off.
  for (Case c : {Case{"Off", 0, 0}, Case{"Effects", 1, 0}, Case{"All", 1, 1}, Case{"Effects", 1, 0}}) {
    SCOPED_TRACE(c.tab);
    ASSERT_EQ(Play(std::string("press Settings; press ") + c.tab + "; press OK"), 0) << errors;
    EXPECT_EQ(StoredInt(SoundManager::SOUND_KEY), c.effects);
    EXPECT_EQ(StoredInt(SoundManager::MUSIC_KEY), c.music);
    EXPECT_EQ(Order().back(), "MainMenuScreen");
  }
}

// The rows form a chain. Each run starts in the language the row before it stored, so its settings
// button has to be named in that language, and moving a row breaks the ones after it.
TEST_F(UiScript, TheLanguageTabRetitlesTheShownScreensAndIsKept) {
  struct Case {
    const char* settings;  // the settings button in the language shown before
    const char* tab;
    int language;
    const char *settingsHeader, *menuHeader, *okay;
  };
  // The closing button is named as the new language spells it, because the tab has already
  // retitled the screen by then. The Russian ОК is written in Cyrillic letters and does not match
  // a Latin OK.
  const Case cases[] = {
      {"Settings", "Русский", 1, "Настройки", "Главное меню", "ОК"},
      {"Настройки", "日本語", 2, "設定", "メインメニュー", "OK"},
      {"設定", "English", 0, "Settings", "Main Menu", "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    ASSERT_EQ(Play(std::string("press ") + c.settings + "; press " + c.tab + "; wait 0.2; press " + c.okay), 0)
        << errors;
    EXPECT_EQ(StoredInt(Localizator::LANGUAGE_KEY), c.language);
    // The settings screen changed while it was shown; the menu comes back in the new language.
    EXPECT_EQ(Last("SettingsScreen").front(), c.settingsHeader);
    EXPECT_EQ(Last("MainMenuScreen").front(), c.menuHeader);
    EXPECT_EQ(Order().back(), "MainMenuScreen");
  }
}

TEST_F(UiScript, AModeOpenedAfterALanguageChangeSpeaksTheNewLanguage) {
  // Both the mode's buttons and the pause menu have to be found in Russian. The six seconds after
  // the back key leave time for the pause menu to come up in the match.
  ASSERT_EQ(Play("press Settings; press Русский; press ОК; press Своя игра; press Играть; wait 1; back; wait 6"), 0)
      << errors;
  std::vector<std::string> pause = Last("PauseScreen");
  ASSERT_FALSE(pause.empty()) << "the pause menu never came up";
  EXPECT_EQ(pause.front(), "Пауза");
  EXPECT_TRUE(Has(pause, "Продолжить")) << pause.size();
}

TEST_F(UiScript, AnAwaitedButtonIsPressedOnceTheScreenOverItHasGone) {
  // Closing the settings takes their disappearing animation; the menu's button is
  // awaited rather than pressed at a guessed moment.
  EXPECT_EQ(Play("press Settings; back; await Challenges 5; press Challenges; wait 0.5"), 0) << errors;
  // The whole record is searched and not just its end, because the tutorial's question opens over
  // the list for a new player.
  const bool listShown = std::any_of(screens.begin(), screens.end(),
                                     [](const Shown& shown) { return shown.screen == "ChallengesScreen"; });
  EXPECT_TRUE(listShown) << errors;
}

// Each row fails in another way: an unknown button, a hidden one, a wait longer than the run, and
// an await that runs out. All of them must end with exit code 1 and a line telling the reason and
// the screens in view.
TEST_F(UiScript, AStepThatCannotRunEndsTheGameNamingTheScreensShown) {
  struct Case {
    const char* script;
    const char* why;
    std::vector<const char*> screens;
  };
  const Case cases[] = {
      {"press Settings; press Nowhere", "no button \"Nowhere\" is shown", {"SettingsScreen", "PlayerPanel"}},
      // The menu is under the settings: its buttons are not shown.
      {"press Settings; press Challenges", "no button \"Challenges\" is shown", {"SettingsScreen"}},
      // The run's frame budget (3000 frames, 100 s) ends in the middle of the wait.
      {"press Settings; wait 500", "the frames ran out", {"SettingsScreen"}},
      {"press Settings; await Challenges 2", "\"Challenges\" could not be pressed within 2 s", {"SettingsScreen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Play(c.script), 1);
    EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
    // The names are looked for from this position on, so a screen mentioned earlier in the message
    // does not count.
    size_t shown = errors.find("screens shown: ");
    ASSERT_NE(shown, std::string::npos) << errors;
    for (const char* screen : c.screens) EXPECT_NE(errors.find(screen, shown), std::string::npos) << errors;
  }
  // This stands after the loop and so looks at the errors of the last row alone, the await that
  // ran out.
  EXPECT_EQ(errors.find("MainMenuScreen"), std::string::npos) << "the hidden menu is not named: " << errors;
}

TEST_F(UiScript, TheCustomGamePlaysAndItsQuitInTheFirstRoundComesBackToTheMenu) {
  // Quit is pressed in the pause menu during the first round, and that is the case in which the
  // result screen is skipped.
  ASSERT_EQ(Play("press Custom Game; press Play; wait 1; back; wait 6; press Quit; wait 0.5"), 0) << errors;
  std::vector<std::string> order = Order();
  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(order.front(), "MainMenuScreen");
  EXPECT_EQ(order[1], "CustomGameScreen");
  EXPECT_FALSE(Has(order, "ResultScreen")) << "a match left in its first round has no result";
  EXPECT_TRUE(Has(order, "GameScreen"));
  EXPECT_TRUE(Has(order, "PauseScreen"));
  EXPECT_EQ(order.back(), "MainMenuScreen");
  // The panel went away for the match and came back after it.
  auto at = [&](const std::string& name, bool last) {
    int found = -1;
    for (size_t i = 0; i < screens.size(); ++i)
      if (screens[i].screen == name && (last || found < 0)) found = int(i);
    return found;
  };
  // A panel report later than the first one of the game screen can only come from the panel's
  // return.
  EXPECT_GT(at("PlayerPanel", true), at("GameScreen", false));
  EXPECT_EQ(Last("PlayerPanel").size(), 4u);
}

TEST_F(UiScript, ALockedChallengeIsExplainedAndAnAbortedOneLeadsBackToTheList) {
  // A new player has no stars, so ChallengeButton1 is locked and brings up the explanation, while
  // ChallengeButton0 needs none and starts a match. No at the start declines the tutorial, whose
  // question would otherwise cover the list.
  ASSERT_EQ(
      Play(
          "press Challenges; press No; press ChallengeButton1; press OK; press ChallengeButton0; wait 1; back; wait 1; "
          "press Quit; wait 1; press BackButton; wait 0.5"),
      0)
      << errors;
  std::vector<std::string> order = Order();
  // The tutorial's question first, declined: the list comes back without it.
  const std::vector<std::string> expected{"MainMenuScreen", "ChallengesScreen", "ConfirmDialog",    "UnlockDialog",
                                          "GameScreen",     "PauseScreen",      "ChallengesScreen", "MainMenuScreen"};
  // Drops repeats that stand side by side, since a screen can be reported again while it stays up:
  // A, A, B becomes A, B, but A, B, A keeps its three entries.
  std::vector<std::string> seen;
  for (const std::string& name : order)
    if (seen.empty() || seen.back() != name) seen.push_back(name);
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(Has(Last("UnlockDialog"),
                  "You need more stars to open this challenge. Earn them in the challenges you "
                  "have already unlocked."));
}

// Buttons can be pressed by their shown label or by their object name. The labels change with the
// language, so the menu and the No button are named in Japanese, while ChallengeButton3 is an
// object name and stays as it is.
TEST_F(UiScript, TheChallengeListAndItsDialogSpeakTheChosenLanguage) {
  ASSERT_EQ(
      Play("press Settings; press 日本語; press OK; press チャレンジ; press いいえ; press ChallengeButton3; wait 0.5"),
      0)
      << errors;
  std::vector<std::string> list = Last("ChallengesScreen");
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front(), "チャレンジ");
  std::vector<std::string> dialog = Last("UnlockDialog");
  EXPECT_TRUE(Has(dialog, "お知らせ"));
  EXPECT_TRUE(Has(dialog, "キャンセル"));
}

TEST_F(UiScript, StoredChallengeResultsOpenTheListAndALostMatchKeepsThem) {
  // 1.0 and 0.5 of a four-threshold table: 6 stars, so the challenges needing 0, 2 and
  // 4 are open and the one needing 7 is not.
  GameData stored;
  // The import is given the same version, "1", as the record carries.
  stored.version = "1";
  // Result 1.0 passes all four thresholds and gives 4 stars, 0.5 passes two and gives 2, which
  // makes the 6 that the player panel must show later.
  stored.challenges.list = {{0, 1.0f}, {1, 0.5f}};
  fs::create_directories(dir);
  const fs::path file = dir / "stored.json";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the import reads it.
  std::ofstream(file) << stored.Save();
  Log quiet{[](Log::Level, const std::string&) {}};
  ASSERT_EQ(ImportGameData(dir.string(), file.string(), false, "1", quiet), 0);

  // The person never shoots: the bot clears the table, the challenge is lost.
  ASSERT_EQ(
      Play("press Challenges; press No; press ChallengeButton0; wait 135; press Next; wait 0.5", {"--frames", "9000"}),
      0)
      << errors;
  // An open challenge shows its number alone and a locked one its number and then the stars it
  // needs. After the title, 1, 2 and 3 are open, then 4 needs 7 stars and 5 needs 10.
  const std::vector<std::string> open{"Challenges", "1", "2", "3", "4", "7", "5", "10"};
  const std::vector<std::string> list = Last("ChallengesScreen");
  // The list may be longer than the part compared, and this check keeps the range built on the
  // next line inside it.
  ASSERT_GE(list.size(), open.size());
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + open.size()), open);
  EXPECT_TRUE(Has(Last("PlayerPanel"), "6"));
  std::vector<std::string> result = Last("ResultScreen");
  ASSERT_FALSE(result.empty()) << "no result";
  EXPECT_EQ(result.front(), "Failed");
  std::vector<nlohmann::json> graded;
  // The match must be graded exactly once. Challenge 0 held a full result before, so its 0 stars
  // here are those of this match and not the stored ones.
  for (const auto& e : events)
    if (e.value("event", "") == "challenge_result") graded.push_back(e);
  ASSERT_EQ(graded.size(), 1u);
  EXPECT_EQ(graded[0]["challenge"], 0);
  EXPECT_EQ(graded[0]["grade"], 0);
  EXPECT_EQ(graded[0]["stars"], 0);
  // The loss stored nothing new, and the earlier results stand.
  const fs::path out = dir / "after.json";
  // The data is read back through an export, so what is checked is what the folder holds after the
  // game has ended.
  ASSERT_EQ(ExportGameData(dir.string(), out.string(), quiet), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  GameData after = GameData::Load(text.str());
  EXPECT_EQ(after.challenges.list.size(), 2u);
  // The lost match scored lower than the stored 1.0, and the better result must win over the newer
  // one.
  EXPECT_FLOAT_EQ(after.challenges.GetResult(0), 1.0f);
  EXPECT_FLOAT_EQ(after.challenges.GetResult(1), 0.5f);
  EXPECT_FALSE(after.challenges.IsChallengeCompleted(2));
}

TEST_F(UiScript, DesignerFilesThatBreakTheChallengesRefuseToStartNamingFileAndField) {
  const fs::path assets = dir / "assets";
  fs::create_directories(dir);
  fs::copy(DD_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  // Replaces the first place where `from` occurs. The text has to match the shipped file to the
  // letter, spaces included; if that file is reworded, the ASSERT reports it instead of letting
  // the test run on an unchanged copy.
  auto edit = [&](const char* name, const std::string& from, const std::string& to) {
    std::ifstream in(assets / name);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    // The whole text is already in `s`, so emptying the file here loses nothing.
    std::ofstream(assets / name, std::ios::trunc) << s;
  };
  edit("challenges.json", "\"buttonsPerPage\": 12", "\"buttonsPerPage\": 0");
  // The id is part of the searched text so that the edit lands on the entry at position 1, the one
  // the expected message names.
  edit("settings.json", "{ \"id\": 1, \"scheme\": 0, \"opponent\": 0,", "{ \"id\": 1, \"scheme\": 0, \"opponent\": 7,");
  setenv("DISCDUEL_ASSETS", assets.c_str(), 1);
  // Both files are broken in one start and both must be named, so the game may not stop at the
  // first error it finds.
  EXPECT_EQ(Play("wait 1"), 2);
  EXPECT_NE(log.find("challenges.json: buttonsPerPage: is 0"), std::string::npos) << log;
  EXPECT_NE(log.find("settings.json: challenges.list[1].opponent: is 7"), std::string::npos) << log;
  EXPECT_TRUE(screens.empty()) << "the game started over broken files";
}

// The stored pair holds positions in the list of kinds, 0 for a person and 1 for the computer,
// with side 1 first. A press moves a side to the next kind and wraps round at the end; if that
// makes both sides the computer, the other side gives way.
TEST_F(UiScript, TheCustomGameSidesKeepTheComputerOnOneSideAndAreStored) {
  // The kinds on offer, in order: a person (may play both sides), the computer (one side).
  struct Case {
    const char* presses;
    std::vector<std::string> labels;  // side 1's, then side 2's
    std::array<int, 2> stored;
  };
  const Case cases[] = {
      {"", {"Player", "Computer"}, {0, 1}},
      // The computer moves to side 1, which was the computer: that side becomes a person.
      {"press PlayerButton0", {"Computer", "Player"}, {1, 0}},
      // Side 2 steps from the computer to a person: two people, the other side untouched.
      {"press PlayerButton1", {"Player", "Player"}, {0, 0}},
      {"press PlayerButton1; press PlayerButton1", {"Player", "Computer"}, {0, 1}},
      // Side 2 takes the computer back from side 1, which becomes a person again.
      {"press PlayerButton0; press PlayerButton1", {"Player", "Computer"}, {0, 1}},
      {"press PlayerButton0; press PlayerButton0", {"Player", "Player"}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    // A fresh folder lets each row start from the default pair, person against computer, which is
    // what its presses are counted from.
    fs::remove_all(dir);
    // The extra separator is added only when there are presses, so the first row does not put an
    // empty step into the script.
    std::string script = std::string("press Custom Game; ") + c.presses + (*c.presses ? "; " : "") + "press Back";
    ASSERT_EQ(Play(script), 0) << errors;
    std::vector<std::string> shown = Last("CustomGameScreen");
    ASSERT_FALSE(shown.empty());
    // Each side's number, then the label of its button.
    auto after = [&](const std::string& number) {
      auto it = std::find(shown.begin(), shown.end(), number);
      return it != shown.end() && it + 1 != shown.end() ? *(it + 1) : std::string();
    };
    EXPECT_EQ(after("1"), c.labels[0]);
    EXPECT_EQ(after("2"), c.labels[1]);
    nlohmann::json stored = StoredData();
    EXPECT_EQ(stored["customGame"]["players"], nlohmann::json(c.stored));
    // Shown again in the next run as they were left.
    ASSERT_EQ(Play("press Custom Game; press Back"), 0) << errors;
    EXPECT_EQ(Last("CustomGameScreen"), shown);
  }
}

TEST_F(UiScript, TheCustomGameSpeaksTheLanguageChosenAfterItsSidesWereLabelled) {
  // PlayerButton1 turns side 2 from the computer into a person, so both sides read Игрок. The
  // button is pressed by its object name, which the language does not change.
  ASSERT_EQ(Play("press Settings; press Русский; press ОК; press Своя игра; press PlayerButton1"), 0) << errors;
  // The full list is compared, so a label left in English anywhere on the screen fails the test.
  EXPECT_EQ(Last("CustomGameScreen"), (std::vector<std::string>{"Своя игра", "Игроки", "1", "Игрок", "2", "Игрок",
                                                                "Раунды", "1", "3", "5", "Назад", "Играть"}));
}

TEST_F(UiScript, TheChosenRoundCountDecidesTheMatchAndIsStored) {
  struct Case {
    const char* tab;
    int index;
  };
  // What is stored is the position among the tabs 1, 3 and 5, not the number of rounds: tab 5 is
  // stored as 2. The runs share a folder and end with tab 1, so its 0 has to be written over a
  // stored 2.
  for (Case c : {Case{"3", 1}, Case{"5", 2}, Case{"1", 0}}) {
    SCOPED_TRACE(c.tab);
    ASSERT_EQ(Play(std::string("press Custom Game; press ") + c.tab + "; press Play; wait 1"), 0) << errors;
    EXPECT_TRUE(Has(Last("GameScreen"), std::string("first to ") + c.tab)) << Last("GameScreen").size();
    EXPECT_EQ(StoredData()["customGame"]["rounds"], c.index);
  }
}

TEST_F(UiScript, StoredCustomGameChoicesOutsideTheListsAreRepairedWithOneLineEach) {
  struct Case {
    std::array<int, 2> players;
    int rounds;
    std::array<int, 2> repaired;
    int repairedRounds;
    int lines;
  };
  // A value outside its list goes back to the default of its place: 0 for side 1, 1 for side 2, 0
  // for the rounds. Each repair logs one line, so {5, -1} with rounds 9 gives three. In {1, 1}
  // both values exist but not together, which is one repair, and rounds -3 is the second. The last
  // row is valid and must log nothing.
  const Case cases[] = {
      {{5, -1}, 9, {0, 1}, 0, 3},
      {{0, 2}, 2, {0, 1}, 2, 1},
      // Both sides the computer (a list that once allowed it): side 2 becomes a person.
      {{1, 1}, -3, {1, 0}, 0, 2},
      {{1, 0}, 1, {1, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.players[0] << "," << c.players[1] << " rounds " << c.rounds);
    fs::remove_all(dir);
    GameData data;
    data.version = "1";
    data.customGame.players = c.players;
    data.customGame.rounds = c.rounds;
    {
      // The store is written directly and closed at the end of this block, before the game opens
      // the same folder.
      auto prefs = SqlitePreferences::Open(dir.string());
      ASSERT_TRUE(prefs);
      prefs->SetString(GameResources::DATA_KEY, data.Save());
      prefs->Flush();
    }
    ASSERT_EQ(Play("press Custom Game; press Play; wait 1"), 0) << errors;
    size_t lines = 0;
    // Counts how often the text occurs, starting each search one character past the last hit.
    for (size_t at = log.find("Stored custom game"); at != std::string::npos;
         at = log.find("Stored custom game", at + 1))
      ++lines;
    EXPECT_EQ(lines, size_t(c.lines)) << log;
    nlohmann::json stored = StoredData();
    EXPECT_EQ(stored["customGame"]["players"], nlohmann::json(c.repaired));
    EXPECT_EQ(stored["customGame"]["rounds"], c.repairedRounds);
    // The rest of the record is kept.
    EXPECT_EQ(stored["version"], "1");
    // Indexed by the repaired position, so a stored 2 must lead to a match to 5.
    const char* goals[] = {"first to 1", "first to 3", "first to 5"};
    EXPECT_TRUE(Has(Last("GameScreen"), goals[c.repairedRounds]));
  }
}

TEST_F(UiScript, DesignerFilesThatBreakTheCustomGamesRulesStopTheGameNamingFileAndField) {
  struct Case {
    const char* file;
    std::string from, to;  // the edit made to the shipped file
    const char* said;
  };
  // The last row closes `sides` as an empty list and hangs the old entries on another key. The
  // file stays valid JSON that way, and the game's own rule is what refuses it, not the parser.
  const Case cases[] = {
      {"settings.json", "\"rounds\": [ 1, 3, 5 ]", "\"rounds\": [ 1, 0, 5 ]",
       "settings.json: customGame.rounds[1] is 0"},
      {"settings.json", "\"rounds\": [ 1, 3, 5 ]", "\"rounds\": []", "settings.json: customGame.rounds is empty"},
      {"customgame.json", "\"sides\": [", "\"sides\": [], \"old\": [", "customgame.json: sides is empty"},
  };
  // The edited assets lie beside the data folder and not in it. The loop uses EXPECT, which does
  // not leave the test, so the clean-up after it is reached even when a check in the loop fails.
  const fs::path assets = dir.string() + "-assets";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    UseAssetsWith(assets, c.file, c.from, c.to);
    EXPECT_EQ(Play("press Custom Game"), 2);
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_TRUE(screens.empty()) << "the game came up";
  }
  fs::remove_all(assets);
}

// Stores `data` as the saved game of the next run.
void StoreData(const fs::path& dir, const GameData& data) {
  auto prefs = SqlitePreferences::Open(dir.string());
  ASSERT_TRUE(prefs);
  prefs->SetString(GameResources::DATA_KEY, data.Save());
  prefs->Flush();
}

// The purse holds exactly the price, so a bound that asked for more than 150 would refuse the
// purchase. The first run buys the skin and the second wears it, which keeps the two steps apart
// in the stored record.
TEST_F(UiScript, ASkinIsBoughtWithExactlyItsPriceOnceForADoubleTapAndWornWhenChosen) {
  GameData data;
  data.version = "1";
  data.player.money = 150;  // the second skin's price
  StoreData(dir, data);
  // Two taps within one frame: the first buys, the second finds no unlock button.
  ASSERT_EQ(Play("press ProfileButton; press RightButton; press Unlock x2; wait 0.5; press Back"), 0) << errors;
  nlohmann::json player = StoredData()["player"];
  // Paying twice would show here as a sum below zero, and unlocking twice as a second entry in the
  // list on the next line.
  EXPECT_EQ(player["money"], 0);
  EXPECT_EQ(player["unlockedSkins"], nlohmann::json::array({1}));
  EXPECT_EQ(player["skin"], 0) << "bought, not worn";
  // The second text of the panel is the money, so the panel has followed the purchase too.
  EXPECT_EQ(Last("PlayerPanel")[1], "0");
  std::vector<std::string> order = Order();
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[1], "ProfileScreen");
  EXPECT_EQ(order.back(), "MainMenuScreen");

  // The next run: the bought skin is open (no price) and chosen, then shown as worn.
  ASSERT_EQ(Play("press ProfileButton; press RightButton; press Select; wait 0.3"), 0) << errors;
  // With the skin owned and worn, the price and the unlock button of the first run have both given
  // way to "Selected".
  EXPECT_EQ(Last("ProfileScreen"),
            (std::vector<std::string>{"Customization", "Selected", "Facebook", "Google", "Back"}));
  EXPECT_EQ(StoredData()["player"]["skin"], 1);
  EXPECT_EQ(StoredData()["player"]["money"], 0);
}

TEST_F(UiScript, ASkinThatCostsMoreThanTheCoinsIsExplainedAndNothingIsSpent) {
  GameData data;
  data.version = "1";
  // One coin short of the price of 150, the closest sum that must still be refused.
  data.player.money = 149;
  StoreData(dir, data);
  // The dialog lies over the profile, so OK has to close it before Back can be pressed.
  ASSERT_EQ(Play("press ProfileButton; press RightButton; press Unlock; press OK; press Back"), 0) << errors;
  EXPECT_TRUE(Has(Last("UnlockDialog"), "You need 150 coins to unlock this skin."));
  EXPECT_EQ(StoredData()["player"]["money"], 149);
  EXPECT_TRUE(StoredData()["player"]["unlockedSkins"].empty());
}

TEST_F(UiScript, AStoredSkinOutsideTheListIsRepairedWithOneLineAndTheRestKept) {
  // One value lies past the end of the list and one below its start, so both bounds are tried.
  for (int bad : {12, -3}) {
    SCOPED_TRACE(bad);
    fs::remove_all(dir);
    GameData data;
    data.version = "1";
    data.player.skin = bad;
    data.player.money = 321;
    // Skin 4 is a valid entry; it must come through the repair of the worn skin untouched, as must
    // the money.
    data.player.unlockedSkins = {4};
    StoreData(dir, data);
    ASSERT_EQ(Play("press ProfileButton; wait 0.3; press Back"), 0) << errors;
    size_t lines = 0;
    // Exactly one line is expected: none would hide the repair, and two would mean that it was
    // made twice.
    for (size_t at = log.find("Stored skin"); at != std::string::npos; at = log.find("Stored skin", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log;
    // The first skin is worn, as the profile shows it (the linking slot below it).
    EXPECT_EQ(Last("ProfileScreen"),
              (std::vector<std::string>{"Customization", "Selected", "Facebook", "Google", "Back"}));
    nlohmann::json player = StoredData()["player"];
    EXPECT_EQ(player["skin"], 0);
    EXPECT_EQ(player["money"], 321);
    EXPECT_EQ(player["unlockedSkins"], nlohmann::json::array({4}));
  }
}

TEST_F(UiScript, ALanguageChangeRetitlesTheProfileAndThePanelKeepsItsValues) {
  // RightButton moves on to the second skin, which a new player does not own, so the price and the
  // unlock label are on the screen to be checked in Russian.
  ASSERT_EQ(Play("press Settings; press Русский; press ОК; press ProfileButton; press RightButton"), 0) << errors;
  EXPECT_EQ(Last("ProfileScreen"),
            (std::vector<std::string>{"Внешний вид", "150", "Открыть", "Facebook", "Google", "Назад"}));
  // Stars, money, boosters and the rank a new player's experience is (1).
  EXPECT_EQ(Last("PlayerPanel"), (std::vector<std::string>{"0", "500", "3", "1"}));
}

TEST_F(UiScript, DesignerSkinAndVideoIdsOffTheirPositionsStopTheGameNamingFileAndField) {
  struct Case {
    const char* file;
    std::string from, to;
    const char* said;
  };
  // An id has to equal its position in the list, so the entry at position 3 may not call itself
  // 30. The second edit spans two lines and takes in the Booster reward, because "id": 1 alone
  // also occurs in the challenge list; its line break and indent must match the shipped file.
  const Case cases[] = {
      {"skins.json", "{\"id\": 3,", "{\"id\": 30,", "skins.json: skins[3].id: is 30, not its position 3"},
      {"settings.json", "\"id\": 1,\n        \"reward\": { \"type\": \"Booster\"",
       "\"id\": 5,\n        \"reward\": { \"type\": \"Booster\"", "settings.json: dailyRewards.videos[1].id: is 5"},
  };
  const fs::path assets = dir.string() + "-assets";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    UseAssetsWith(assets, c.file, c.from, c.to);
    // The script hardly matters here, as the game must stop before it shows a screen.
    EXPECT_EQ(Play("wait 0.1"), 2);
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_TRUE(screens.empty()) << "the game came up";
  }
  fs::remove_all(assets);
}

// Only a single digit from 2 to 9 after a last space and x is a count. So x1 and x10 remain part
// of the button's name, and in "press x2" nothing would be left as a name, so x2 is the name
// itself.
TEST(UiScriptLine, APressRepeatedWithinOneFrameIsWrittenWithATrailingCount) {
  struct Case {
    const char* script;
    const char* name;
    int presses;
  };
  const Case cases[] = {
      {"press Unlock x2", "Unlock", 2}, {"press Custom Game x9", "Custom Game", 9},
      {"press Box x1", "Box x1", 1},    {"press x2", "x2", 1},
      {"press Go x10", "Go x10", 1},
  };
  for (const Case& c : cases) {
    std::vector<UiStep> steps;
    ASSERT_FALSE(UiStep::Parse(c.script, steps).has_value()) << c.script;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].name, c.name) << c.script;
    EXPECT_EQ(steps[0].presses, c.presses) << c.script;
  }
}

TEST_F(UiScript, AMineLayoutThatWouldBeReplayedStopsTheGameNamingItsFiles) {
  const fs::path assets = dir.string() + "-assets";
  // Takes level 4, which has mines, off the list of dynamic levels that it is required to be on.
  UseAssetsWith(assets, "settings.json", "\"dynamicLevels\": [ 4, 6, 7, 8 ]", "\"dynamicLevels\": [ 6, 7, 8 ]");
  EXPECT_EQ(Play("wait 1"), 2);
  // The message names both files: the one that gives the layout its mines and the one whose list
  // would have to change. Its two ends are checked apart, so the wording between them is free to
  // change.
  EXPECT_NE(log.find("layouts.json: layouts[4] (Minefield): has mines, so "), std::string::npos) << log;
  EXPECT_NE(log.find("settings.json: multiplayer.dynamicLevels must list level 4"), std::string::npos) << log;
  EXPECT_TRUE(screens.empty()) << "the game came up";
  fs::remove_all(assets);
}

// Parse returns an error text when it refuses the arguments and nothing when it accepts them,
// which is why the bad rows expect a value and the good line expects none.
TEST(UiScriptLine, BadScriptsAndClocksAreBadUsage) {
  // In the row with the bot match the script itself is well formed; what is refused is a script
  // together with that headless mode.
  const std::vector<std::vector<const char*>> bad = {
      {"discduel", "--ui"},
      {"discduel", "--ui", ""},
      {"discduel", "--ui", "press"},
      {"discduel", "--ui", "jump"},
      {"discduel", "--ui", "back now"},
      {"discduel", "--ui", "wait"},
      {"discduel", "--ui", "wait -1"},
      {"discduel", "--ui", "wait soon"},
      {"discduel", "--ui", "drag 1,2"},
      {"discduel", "--ui", "drag 1,2 3"},
      {"discduel", "--ui", "drag 1,2 3,4 5,6"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--ui", "back"},
      {"discduel", "--clock"},
      {"discduel", "--clock", "tomorrow"},
  };
  for (const auto& args : bad) {
    // A new object for each row, so nothing read from one command line carries over to the next.
    CommandLine options;
    EXPECT_TRUE(CommandLine::Parse(int(args.size()), args.data(), options).has_value()) << args.back();
  }
  // One line tries both separators, the semicolon and the line break, steps with and without a
  // space before them, a button name of two words and a trailing space, and must come out as four
  // steps.
  const char* good[] = {"discduel", "--ui", "press Custom Game;back\nwait 0.5; drag 10,20 30,40 ", "--clock",
                        "2026-03-01T12:00:00Z"};
  CommandLine options;
  ASSERT_FALSE(CommandLine::Parse(5, good, options).has_value());
  ASSERT_EQ(options.uiSteps.size(), 4u);
  EXPECT_EQ(options.uiSteps[0].kind, UiStep::Kind::Press);
  EXPECT_EQ(options.uiSteps[0].name, "Custom Game");
  EXPECT_EQ(options.uiSteps[1].kind, UiStep::Kind::Back);
  EXPECT_FLOAT_EQ(options.uiSteps[2].seconds, 0.5f);
  EXPECT_EQ(options.uiSteps[3].from, Vector2(10, 20));
  EXPECT_EQ(options.uiSteps[3].to, Vector2(30, 40));
  ASSERT_TRUE(options.clock.has_value());
}

// An offset is taken off the local time to get UTC: 15:00 at +03:00 and 07:30 at -04:30 are both
// 12:00 UTC, so those rows share one number of seconds and differ in the offset kept beside it.
TEST(UiScriptLine, IsoInstantsReadAsUtcTicksWithTheirZone) {
  constexpr int64_t kSecond = Clock::kTicksPerSecond;
  struct Case {
    const char* text;
    std::optional<int64_t> unixSeconds;
    int64_t offset = 0;
  };
  // Seconds may be left out, and a time without a zone is read as UTC. The rows with nullopt must
  // be refused and not rolled over into a nearby date: 29 February in a common year, month 13,
  // hour 24.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"1970-01-01T00:00Z", 0},
      {"2026-03-01T12:00:00Z", 1772366400},
      {"2026-03-01T12:00:00", 1772366400},
      {"2026-03-01T15:00:00+03:00", 1772366400, 3 * 3600},
      {"2026-03-01T07:30:00-0430", 1772366400, -(4 * 3600 + 30 * 60)},
      {"2024-02-29T00:00:00Z", 1709164800},
      {"2000-01-01T00:00:00.5Z", 946684800},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2026-03-01T24:00:00Z", std::nullopt},
      {"2026-03-01", std::nullopt},
      {"2026-03-01T12:00:00Zjunk", std::nullopt},
      {"2026-03-01T12:00:00+25:00", std::nullopt},
      {"0000-01-01T00:00:00Z", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto instant = IsoInstant::Parse(c.text);
    ASSERT_EQ(instant.has_value(), c.unixSeconds.has_value());
    // A refused row ends here; past this point both values are known to be there, because the
    // ASSERT above found them alike.
    if (!instant) continue;
    // The table holds whole seconds, so the one row with a fraction gets its half second added
    // here.
    int64_t fraction = std::string(c.text).find(".5") != std::string::npos ? kSecond / 2 : 0;
    EXPECT_EQ(instant->utcTicks, Clock::kUnixEpochTicks + *c.unixSeconds * kSecond + fraction);
    EXPECT_EQ(instant->offsetSeconds, c.offset);
  }
}

TEST(SimulatedClockTest, RunsWithTheFramesAndDoesNotDriftOverAnHour) {
  const int64_t start = IsoInstant::Parse("2026-03-01T12:00:00Z")->utcTicks;
  SimulatedClock clock(start, 3600);
  EXPECT_EQ(clock.UtcNowTicks(), start);
  // The offset is kept beside the time and does not move it: the clock still reads the UTC start
  // it was given.
  EXPECT_EQ(clock.LocalOffsetSeconds(start), 3600);
  for (int i = 0; i < 30; ++i) clock.Advance(1.0f / 30);
  EXPECT_NEAR(double(clock.UtcNowTicks() - start), double(Clock::kTicksPerSecond), 10.0);
  // A tick is a ten-millionth of a second, so a frame is 333,333 ticks and a third. A clock that
  // dropped the third would be 10 ticks short after one second, within the first bound, but 36,000
  // short after the hour, well over the 10,000 allowed.
  for (int i = 30; i < 30 * 3600; ++i) clock.Advance(1.0f / 30);
  // Within a millisecond after 108 000 frames.
  EXPECT_NEAR(double(clock.UtcNowTicks() - start), 3600.0 * Clock::kTicksPerSecond, 10'000.0);
}

// A press lands where a finger would: on whatever is drawn over the button's middle.
TEST(UiScriptRunnerTest, APressOnACoveredButtonIsRefusedAndOneInTheOpenClicks) {
  // Declared before the engine, which is handed it by reference, so it is still there while the
  // engine is taken down.
  NullCanvasBackend backend;
  Engine engine{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
  CanvasSystem::Install(engine, backend);
  engine.services().Get<Input>()->SetScreenSize(720, 1280);
  // A canvas with a higher sorting order is drawn over one with a lower, which puts Dialog at 50
  // above Screen at 0.
  auto canvasWith = [&](const char* name, int order) -> GameObject& {
    GameObject& go = engine.CreateGameObject(name);
    go.AddComponent<Canvas>().sortingOrder = order;
    return go;
  };
  GameObject& screen = canvasWith("Screen", 0);
  GameObject& play = engine.CreateGameObject("Play", &screen.transform());
  RectTransform::Ensure(play).SetSizeDelta({200, 100});
  play.AddComponent<Image>();
  int clicks = 0;
  play.AddComponent<Button>().onClick.Subscribe([&] { ++clicks; });
  GameObject& dialog = canvasWith("Dialog", 50);
  GameObject& overlay = engine.CreateGameObject("Overlay", &dialog.transform());
  // Anchors from corner to corner stretch the overlay over the whole canvas, so it also lies over
  // the middle of the button.
  RectTransform::Ensure(overlay).SetAnchors({0, 0}, {1, 1});
  overlay.AddComponent<Image>().color = {0, 0, 0, 0.5f};
  overlay.AddComponent<Text>().SetText("Sure?");

  // Plays one press with a new runner and tells whether it failed; twenty frames are enough for
  // that one step. The caller also counts the clicks, which shows whether the press really reached
  // the button.
  auto run = [&](std::ostringstream& errors) {
    std::vector<UiStep> steps;
    EXPECT_FALSE(UiStep::Parse("press Play", steps).has_value());
    UiScriptRunner runner(engine, steps, errors);
    for (int i = 0; i < 20 && !runner.done(); ++i) {
      runner.BeforeFrame();
      engine.Frame(1.0f / 30);
      runner.AfterFrame(1.0f / 30);
    }
    return runner.failed();
  };
  std::ostringstream covered;
  EXPECT_TRUE(run(covered));
  // The refusal names the object in the way and the canvas it belongs to, so a script's author can
  // see which screen to close first.
  EXPECT_NE(covered.str().find("\"Play\" is covered by Overlay of Dialog"), std::string::npos) << covered.str();
  EXPECT_NE(covered.str().find("screens shown: Screen, Dialog"), std::string::npos) << covered.str();
  EXPECT_EQ(clicks, 0);

  dialog.GetComponent<Canvas>()->SetEnabled(false);
  // The button is still found by its object name, as in the first run, where it had no text at
  // all.
  play.AddComponent<Text>().SetText("Play now");  // the script starts once a screen says something
  std::ostringstream open;
  EXPECT_FALSE(run(open)) << open.str();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiScript, TheTutorialDeclinedIsStoredAndNeverOfferedAgain) {
  // The question's No and the back key both decline.
  for (const char* answer : {"press No", "back"}) {
    SCOPED_TRACE(answer);
    fs::remove_all(dir);
    ASSERT_EQ(Play(std::string("press Challenges; ") + answer + "; wait 0.5; press BackButton"), 0) << errors;
    EXPECT_TRUE(Has(Last("ConfirmDialog"), "New here? Play a quick tutorial to learn how to flick your discs."));
    EXPECT_EQ(StoredData()["tutorial"]["state"], int(GameData::Tutorial::State::Skipped));
    // The next opening of the list asks nothing: its entries take the press at once.
    ASSERT_EQ(Play("press Challenges; wait 0.5; press ChallengeButton0; wait 1"), 0) << errors;
    EXPECT_TRUE(Last("ConfirmDialog").empty());
    EXPECT_TRUE(Has(Order(), "GameScreen"));
    EXPECT_EQ(StoredData()["tutorial"]["state"], int(GameData::Tutorial::State::Skipped));
  }
}

TEST_F(UiScript, ATutorialLeftBeforeItsEndIsOfferedAgain) {
  // The script ends while the first text is still up, because DoneButton is not pressed, and the
  // game quits with it.
  ASSERT_EQ(Play("press Challenges; press Yes; wait 2"), 0) << errors;
  int started = 0, finished = 0;
  for (const auto& e : events) {
    started += e.value("event", "") == "stage_started";
    finished += e.value("event", "") == "tutorial_finished";
  }
  EXPECT_EQ(started, 1) << "the game quit in the first stage";
  EXPECT_EQ(finished, 0);
  // Nothing was written on leaving, and this state is what makes the next run ask again.
  EXPECT_EQ(StoredData()["tutorial"]["state"], int(GameData::Tutorial::State::Nope));
  ASSERT_EQ(Play("press Challenges; wait 0.5"), 0) << errors;
  EXPECT_FALSE(Last("ConfirmDialog").empty());
}

// Played in two runs, because a script is fixed before its run starts and the drag needs the
// places of the checkers. The first run goes as far as the aiming stage to read them; the second
// starts over and plays to the end with the drag worked out. This relies on the stage setting up
// its checkers alike in both.
TEST_F(UiScript, TheTutorialPlayedThroughIsStoredCompletedAndNeverOfferedAgain) {
  const std::string opening = "press Challenges; press Yes; wait 2.5; press DoneButton; wait 2.5";
  ASSERT_EQ(Play(opening), 0) << errors;
  // The aiming stage names where its checkers stand: a full pull away from the target.
  nlohmann::json aim;
  for (const auto& e : events)
    if (e.value("event", "") == "stage_started" && e.value("kind", "") == "aim") aim = e;
  ASSERT_TRUE(aim.contains("marker") && aim.contains("target")) << aim.dump();
  // These are already script pixels counted from the top, so unlike camera points they go into the
  // drag without being turned over.
  const float mx = aim["marker"][0], my = aim["marker"][1], tx = aim["target"][0], ty = aim["target"][1];
  const float length = std::hypot(mx - tx, my - ty);
  // Guards the division below, which needs the two checkers to stand apart.
  ASSERT_GT(length, 0.0f);
  auto at = [](float x, float y) { return std::to_string(int(x)) + "," + std::to_string(int(y)); };
  // The end lies 160 pixels past the marker on the line coming from the target. With the marker at
  // (360, 800) and the target at (360, 500) the length is 300 and the drag ends at (360, 960).
  const std::string drag =
      "drag " + at(mx, my) + " " + at(mx + (mx - tx) / length * 160, my + (my - ty) / length * 160);

  // The first run has already used the folder, so it is cleared to let the second begin as a new
  // player.
  fs::remove_all(dir);
  ASSERT_EQ(Play(opening + "; " + drag +
                 "; wait 7; press DoneButton; wait 3.5; press BoosterButton; wait 6; press Next; wait 0.5"),
            0)
      << errors;
  std::vector<std::string> done;
  bool finished = false;
  for (const auto& e : events) {
    if (e.value("event", "") == "stage_completed") done.push_back(e["kind"]);
    // Stays false both when the line is missing and when it reports a failure.
    if (e.value("event", "") == "tutorial_finished") finished = e["success"] == true;
  }
  EXPECT_EQ(done, (std::vector<std::string>{"info", "aim", "info", "booster"}));
  EXPECT_TRUE(finished);
  EXPECT_EQ(Last("ResultScreen"), (std::vector<std::string>{"Complete!", "Next"}));
  EXPECT_EQ(Order().back(), "ChallengesScreen");
  EXPECT_EQ(StoredData()["tutorial"]["state"], int(GameData::Tutorial::State::Completed));
  // One entry and no more: the completion is sent a single time over the whole run.
  EXPECT_EQ(TutorialAnalytics(), std::vector<bool>{true});

  ASSERT_EQ(Play("press Challenges; wait 0.5"), 0) << errors;
  EXPECT_TRUE(Last("ConfirmDialog").empty()) << "asked again after the tutorial was played";
}

TEST_F(UiScript, TheTutorialDeclinedOrLeftSendsItsAnalyticsOnlyWhenDeclined) {
  ASSERT_EQ(Play("press Challenges; press No; wait 0.5"), 0) << errors;
  EXPECT_EQ(TutorialAnalytics(), std::vector<bool>{false});
  // Without this the stored refusal would keep the question away, and the second script would find
  // no Yes to press.
  fs::remove_all(dir);
  ASSERT_EQ(Play("press Challenges; press Yes; wait 2"), 0) << errors;
  EXPECT_TRUE(TutorialAnalytics().empty()) << "a tutorial left before its end was neither played nor declined";
}

TEST_F(UiScript, ABrokenTutorialFileRefusesToStartNamingFileAndField) {
  const fs::path assets = dir / "assets";
  fs::create_directories(dir);
  fs::copy(DD_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  // The file is replaced as a whole by one with two faults, a stage with no opponent checkers and
  // a stage of an unknown kind. One start must report both, each with its position in the list.
  std::ofstream(assets / "tutorial.json", std::ios::trunc)
      << R"({"stages": [{"kind": "aim", "scheme": {"player": [3], "opponent": []}}, {"kind": "quiz"}]})";
  setenv("DISCDUEL_ASSETS", assets.c_str(), 1);
  EXPECT_EQ(Play("wait 1"), 2);
  EXPECT_NE(log.find("tutorial.json: stages[0].scheme: leaves a side empty"), std::string::npos) << log;
  EXPECT_NE(log.find("tutorial.json: stages[1].kind: is \"quiz\""), std::string::npos) << log;
  EXPECT_TRUE(screens.empty()) << "the game started over a broken file";
}
