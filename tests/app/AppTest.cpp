// The program's own paths, driven in-process: a headless run over a data folder, the
// data commands and the command line.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/CommandLine.h"
#include "platform/services/ConsentGate.h"
#include "platform/services/HouseAdsProvider.h"
#include "app/DataCommands.h"
#include "app/DataHome.h"
#include "app/DemoCommands.h"
#include "app/GameApp.h"
#include "app/WindowSize.h"
#include "platform/engine/Log.h"
#include "platform/render/Window.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/SqlitePreferences.h"
#include "progression/GameData.h"
#include "shell/GameResources.h"

using namespace dd;
namespace fs = std::filesystem;

namespace {

// Runs the program inside the test process on a folder of its own. The helpers open the store
// separately from the game, so a test judges what reached the disk and not what the game held in
// memory.
class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests running side by side out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("discduel-app-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left. The folder is not created again here, so a
    // first run also has to cope with having none.
    fs::remove_all(dir);
    setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Goes through the real parser, so a test's arguments must be valid ones: a refused line returns
  // 2 without starting the game. The pointers in `argv` borrow from `args`, which must stay
  // unchanged until the run is over.
  int Run(std::vector<std::string> args) {
    std::vector<const char*> argv{"discduel"};
    for (auto& a : args) argv.push_back(a.c_str());
    CommandLine options;
    if (CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), options)) return 2;
    return RunGame(options);
  }
  int Headless(int frames) { return Run({"--headless", "--frames", std::to_string(frames), "--data-dir", dir}); }

  // The store is opened for this one read and let go on return, so it is not held open while a
  // later run uses the folder.
  std::string StoredText() {
    auto prefs = SqlitePreferences::Open(dir);
    return prefs->GetString(GameResources::DATA_KEY);
  }
  void Store(const std::string& text) {
    auto prefs = SqlitePreferences::Open(dir);
    prefs->SetString(GameResources::DATA_KEY, text);
    // Flushed before the store goes, so that the next opening finds the text.
    prefs->Flush();
  }
  // Creates the folder itself because a test may need an input file before any game has run there.
  // The stream is a temporary, closed at the end of its statement, so the file is complete when
  // the path is returned.
  std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    fs::create_directories(dir);
    std::ofstream(path) << text;
    return path;
  }

  fs::path dir;
  Log quiet{[](Log::Level, const std::string&) {}};
};

}  // namespace

// The second run must leave the record identical to the character: starting and quitting without
// playing may not alter it.
TEST_F(AppRun, FirstRunWritesItsRecordOnQuitAndTheSecondRunKeepsIt) {
  ASSERT_EQ(Headless(60), 0);
  std::string first = StoredText();
  ASSERT_FALSE(first.empty());
  GameData data = GameData::Load(first);
  EXPECT_GT(data.player.money, 0);
  EXPECT_EQ(data.version, "1");
  // A different number of frames, so the record may not depend on how long the game was open.
  ASSERT_EQ(Headless(10), 0);
  EXPECT_EQ(StoredText(), first);
}

TEST_F(AppRun, AnotherStoredVersionMigratesAndSavesAtOnce) {
  // An older number, a newer one and none at all are treated alike: whatever differs from the
  // current "1" is migrated.
  for (const char* version : {"0", "99", ""}) {
    GameData old;
    old.version = version;
    old.player.stars = 12;
    Store(old.Save());
    ASSERT_EQ(Headless(3), 0);
    GameData migrated = GameData::Load(StoredText());
    EXPECT_EQ(migrated.version, "1") << version;
    // The 12 stars stored above come back as 0, so migrating does not carry the old progress over.
    EXPECT_EQ(migrated.player.stars, 0) << version;
  }
}

TEST_F(AppRun, ASecondGameOnTheSameFolderIsRefused) {
  fs::create_directories(dir);
  std::string error;
  // `held` lives to the end of the test, so both the game and the import below run into a lock
  // that is taken.
  auto held = FolderLock::TryAcquire(dir.string(), &error);
  ASSERT_TRUE(held);
  EXPECT_EQ(Headless(1), 1);
  // The file is a valid record and migrating is allowed, which leaves the lock as the reason for
  // the refusal. The result is 1, where an unusable input file gives 2.
  EXPECT_EQ(ImportGameData(dir.string(), WriteFile("in.json", GameData().Save()), true, "1", quiet), 1);
}

// Refused files are tried first and accepted ones last, since `before` serves as the reference
// only while nothing has been imported.
TEST_F(AppRun, ExportPrintsTheStoredRecordAndImportRefusesBrokenFiles) {
  ASSERT_EQ(Headless(3), 0);
  std::string before = StoredText();
  std::string out = (dir / "export.json").string();
  ASSERT_EQ(ExportGameData(dir.string(), out, quiet), 0);
  std::ifstream in(out);
  std::string exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the player's money.
  EXPECT_EQ(exported.rfind("{\"player\":{\"money\":", 0), 0u) << exported;

  struct Case { const char* name; std::string text; bool migrate; };
  GameData otherVersion;
  otherVersion.version = "7";
  // The cases fail at different depths: the syntax, the root's kind, a field's kind and the
  // version. The last nests 850000 arrays, enough to exhaust the stack of a reader that recursed
  // once per level without a limit.
  const Case refused[] = {
      {"not json", "{ broken", false},
      {"array root", "[1, 2]", false},
      {"wrong kind", R"({"player":{"money":"lots"}})", false},
      {"other version", otherVersion.Save(), false},
      {"nested too deep", "{\"player\":" + std::string(850000, '[') + std::string(850000, ']') + "}", false},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(ImportGameData(dir.string(), WriteFile("in.json", c.text), c.migrate, "1", quiet), 2) << c.name;
    // Compared after each case, so a refused file that still changed the store is reported under
    // its own name.
    EXPECT_EQ(StoredText(), before) << c.name;
  }
  // A file that does not exist counts as bad input too, with the same result 2.
  EXPECT_EQ(ImportGameData(dir.string(), (dir / "missing.json").string(), false, "1", quiet), 2);

  GameData rich = GameData::Load(before);
  rich.player.money = 4321;
  ASSERT_EQ(ImportGameData(dir.string(), WriteFile("in.json", rich.Save()), false, "1", quiet), 0);
  EXPECT_EQ(GameData::Load(StoredText()).player.money, 4321);
  // The same text was refused above; only the migrate flag differs. The record is stored with its
  // "7" as it stands, so the import itself does not convert it.
  ASSERT_EQ(ImportGameData(dir.string(), WriteFile("in.json", otherVersion.Save()), true, "1", quiet), 0);
  EXPECT_EQ(GameData::Load(StoredText()).version, "7");
}

TEST_F(AppRun, TheWindowOpensAtTheSizeItWasLeftAtUnlessOneIsAsked) {
  // Reads the size back from disk after a run; it is empty while none has been saved.
  auto stored = [&]() -> std::optional<WindowSize> {
    auto prefs = SqlitePreferences::Open(dir);
    return WindowSize::Load(*prefs);
  };
  // Leaves out `--headless`, so a real window is opened, for two frames.
  auto window = [&](std::vector<std::string> extra) {
    std::vector<std::string> args{"--frames", "2", "--data-dir", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  };
  // SDL's offscreen driver has a display, and windows keep the size they were given.
  std::optional<Window::Area> usable = Window::UsableDisplayArea();
  // The comparisons below need the display's area, so without one the test stops here.
  ASSERT_TRUE(usable);
  ASSERT_EQ(window({}), 0);
  std::optional<WindowSize> first = stored();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->valid());
  EXPECT_LE(first->width, usable->width);
  EXPECT_LE(first->height, usable->height);
  // Compares landscape with landscape: both sides must be wider than high, or neither.
  EXPECT_EQ(first->width > first->height, usable->width > usable->height) << "the display's orientation";

  {
    // The block closes this store before the game opens the same folder.
    auto prefs = SqlitePreferences::Open(dir);
    WindowSize{600, 700}.Save(*prefs);
    prefs->Flush();
  }
  ASSERT_EQ(window({}), 0);
  // The size survives a whole run: the window opened with it and saved it again, or left it alone.
  EXPECT_EQ(stored(), (WindowSize{600, 700}));
  // A size for a screenshot is that run's own.
  ASSERT_EQ(window({"--window", "800x600"}), 0);
  EXPECT_EQ(stored(), (WindowSize{600, 700}));
}

// The folder is compared in two ways, the database byte by byte and the list of file names, so a
// stray journal, a copy or a renamed file shows up as well as a changed row.
TEST_F(AppRun, ExportReadsWithoutChangingTheFolderAndNamesABrokenFile) {
  ASSERT_EQ(Headless(3), 0);
  const std::string db = (dir / SqlitePreferences::kFileName).string();
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto names = [this] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(found.begin(), found.end());
    return found;
  };
  std::vector<std::string> lines;
  // The log writes into `lines` by reference, so `lines` is declared first and outlives it.
  Log collect([&lines](Log::Level, const std::string& line) { lines.push_back(line); });
  const std::string saved = bytes(db);
  const auto before = names();
  {
    // A running game in the middle of a save holds the file for writing: the export
    // still reads what it last saved.
    sqlite3* game = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &game), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, and the
    // REPLACE leaves a change pending that is never committed.
    ASSERT_EQ(
        sqlite3_exec(game, "BEGIN IMMEDIATE; REPLACE INTO meta(key, value) VALUES('x', 1)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(ExportGameData(dir.string(), "", collect), 0);
    // Undoes the pending row, so the byte comparison below judges the export and not this
    // simulated game.
    sqlite3_exec(game, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(game);
  }
  EXPECT_EQ(bytes(db), saved);  // not a row written
  EXPECT_EQ(names(), before);

  struct Case {
    const char* what;
    std::function<void()> spoil;  // what becomes of prefs.db
  };
  // One case can be opened as a file but holds no database; the other cannot be opened as a file
  // at all.
  const Case broken[] = {
      {"not a database", [&db] { std::ofstream(db, std::ios::binary | std::ios::trunc) << "a shopping list\n"; }},
      {"a folder in its place", [&db] { fs::create_directory(db); }},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    // Clears either kind of entry, the file or the folder a case put there.
    fs::remove_all(db);
    c.spoil();
    // A folder has no bytes to compare, so an empty text stands in and the comparison below is
    // skipped for it.
    const std::string spoiled = fs::is_regular_file(db) ? bytes(db) : "";
    lines.clear();
    EXPECT_EQ(ExportGameData(dir.string(), "", collect), 1);
    // Exactly one line, so the person gets a single message that carries the path of the broken
    // file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(db), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("is broken"), std::string::npos) << lines[0];
    // Left where it is for the game (which holds the lock) to deal with.
    if (fs::is_regular_file(db)) {
      EXPECT_EQ(bytes(db), spoiled);
    }
    // The spoiled entry has the database's own name, so the listing must match the one from
    // before: nothing moved aside, nothing added.
    EXPECT_EQ(names(), before);
  }
  // A missing store is told apart from a broken one by its message, though both return 1.
  fs::remove_all(db);
  lines.clear();
  EXPECT_EQ(ExportGameData(dir.string(), "", collect), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("No saved game data"), std::string::npos) << lines[0];
  // SQLite creates a missing file when opened with its defaults, so this guards against an export
  // that leaves an empty database behind.
  EXPECT_FALSE(fs::exists(db));
}

// The store itself opens here; it is the text inside that is unreadable. The result is 1, as the
// fault lies in the saved data, and the text stays in place untouched.
TEST_F(AppRun, ExportRefusesAStoredRecordThatCannotBeRead) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"not JSON", "{ not json"},
      {"nested too deep", "{\"player\":" + std::string(850000, '[') + std::string(850000, ']') + "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.text);
    EXPECT_EQ(ExportGameData(dir.string(), (dir / "out.json").string(), quiet), 1);
    EXPECT_EQ(StoredText(), c.text);
  }
}

// Without a lock another game might be writing, so the run may read the record but not save. The
// test checks this on the opened data home, on a whole headless run and on an import.
TEST_F(AppRun, ALockFileThatCannotBeOpenedRunsOnTheSavedDataWithoutSaving) {
  ASSERT_EQ(Headless(3), 0);
  GameData data = GameData::Load(StoredText());
  // An amount set by hand lets the later comparisons tell this record from a newly made one.
  data.player.money = 4321;
  Store(data.Save());
  const std::string saved = StoredText();
  // A folder where the lock file should be: no lock can be had, whoever runs the game.
  fs::remove(dir / FolderLock::kFileName);
  fs::create_directory(dir / FolderLock::kFileName);
  std::vector<std::string> lines;
  Log collect([&lines](Log::Level, const std::string& line) { lines.push_back(line); });
  std::string error;
  {
    // Lives only inside this block, so the data home is released before the headless run opens the
    // folder for itself.
    auto home = DataHome::Open(dir.string(), collect, &error);
    ASSERT_TRUE(home.has_value()) << error;
    EXPECT_FALSE(home->saves);
    // The record is still served although saving is off, so the player sees the real progress and
    // not a new game.
    EXPECT_EQ(home->prefs->GetString(GameResources::DATA_KEY), saved);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("without saving"), std::string::npos) << lines[0];
  }
  EXPECT_EQ(Headless(3), 0);
  EXPECT_EQ(StoredText(), saved);
  // Importing needs to write, so it is refused without touching the store.
  EXPECT_EQ(ImportGameData(dir.string(), WriteFile("in.json", GameData().Save()), true, "1", quiet), 1);
  EXPECT_EQ(StoredText(), saved);
}

// Parse returns a message when it refuses and nothing when it accepts, so a present value means
// failure throughout these tests.
TEST(CommandLine, BadUsageIsRefusedWithAMessage) {
  const std::vector<std::vector<const char*>> bad = {
      {"discduel", "--bogus"},
      {"discduel", "--frames"},
      {"discduel", "--frames", "-3"},
      {"discduel", "--seed", "x"},
      {"discduel", "data"},
      {"discduel", "data", "import"},
      {"discduel", "stray"},
      {"discduel", "--migrate"},
      {"discduel", "--screenshot", "a.png"},
      {"discduel", "--play", "x"},
      {"discduel", "--demo-shot"},
      {"discduel", "--server", "nope"},
      {"discduel", "--server", "h:0"},
      {"discduel", "--layout", "2"},
      {"discduel", "--speed", "max"},
      {"discduel", "--speed", "real"},  // the window keeps to the clock by itself
      {"discduel", "--headless", "--speed", "slow"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--speed", "real"},
      {"discduel", "--headless", "--play", "online", "--random", "--speed", "real"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--rounds", "0"},
      {"discduel", "--window"},
      {"discduel", "--window", "720"},
      {"discduel", "--window", "10x10"},
      {"discduel", "--window", "720x1280x2"},
      {"discduel", "--headless", "--window", "720x1280"},
      {"discduel", "--gallery", "/tmp/g", "--window", "720x1280"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--opponent", "wise"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--opponent"},
      {"discduel", "--play", "bot", "--opponent", "naive"},  // a person is the opponent there
      {"discduel", "--ads"},
      {"discduel", "--ads", "always"},
      {"discduel", "--link"},
      {"discduel", "--link", ""},
      {"discduel", "--consent", "maybe"},
      {"discduel", "--share"},
      {"discduel", "--share", "copied"},
      {"discduel", "--headless", "--play", "bot-vs-bot", "--link", "discduel://join?eu=R"},
      {"discduel", "data", "export", "--consent", "allow"},
  };
  for (const auto& args : bad) {
    CommandLine options;
    // The option is printed on failure, which requires at least two entries in each row above.
    EXPECT_TRUE(CommandLine::Parse(static_cast<int>(args.size()), args.data(), options).has_value()) << args[1];
  }
  // Every consent answer the parser takes is one the account question knows.
  for (const char* answer : {"allow", "deny", "cancel", "fail"}) {
    const char* args[] = {"discduel", "--headless", "--consent", answer};
    CommandLine options;
    EXPECT_FALSE(CommandLine::Parse(4, args, options).has_value()) << answer;
    // Ties the parser's list of words to the gate's: an answer added to one and not the other
    // would pass parsing and then have no meaning.
    EXPECT_TRUE(ConsentAnswerNamed(*options.consent).has_value()) << answer;
  }
  // Every outcome the parser takes is one the house ads know (the program relies on it).
  for (const char* outcome : {"finish", "skip", "fail", "never-ready"}) {
    const char* ads[] = {"discduel", "--headless", "--ads", outcome};
    CommandLine options;
    EXPECT_FALSE(CommandLine::Parse(4, ads, options).has_value()) << outcome;
    EXPECT_EQ(options.ads, outcome);
    EXPECT_TRUE(HouseAdsProvider::ForcedNamed(outcome).has_value()) << outcome;
  }
  // The counts given to Parse are written by hand and must follow the arrays: 8 entries here, 14
  // in `harness` and 5 in `windowed`.
  const char* good[] = {"discduel", "--headless", "--frames", "60", "--seed", "7", "--data-dir", "/tmp/x"};
  CommandLine options;
  EXPECT_FALSE(CommandLine::Parse(8, good, options).has_value());
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 60);
  EXPECT_EQ(options.seed, 7u);
  // The bot match takes these options together, so a rule that wrongly excludes one because of
  // another would show here.
  const char* harness[] = {"discduel", "--headless",      "--play",     "bot-vs-bot", "--layout",
                           "3",        "--rounds",        "2",          "--speed",    "max",
                           "--server", "127.0.0.1:27640", "--opponent", "naive"};
  CommandLine match;
  EXPECT_FALSE(CommandLine::Parse(14, harness, match).has_value());
  EXPECT_TRUE(match.naiveOpponent);
  EXPECT_EQ(match.play, CommandLine::PlayMode::BotVsBot);
  EXPECT_EQ(match.layout, 3);
  EXPECT_EQ(match.rounds, 2);
  EXPECT_TRUE(match.maxSpeed);
  EXPECT_EQ(match.server, "127.0.0.1:27640");
  // Left empty when no size is asked, which differs from a size of zero.
  EXPECT_FALSE(match.window);
  const char* windowed[] = {"discduel", "--play", "bot", "--window", "720x1280"};
  CommandLine play;
  EXPECT_FALSE(CommandLine::Parse(5, windowed, play).has_value());
  EXPECT_EQ(play.window, (WindowSize{720, 1280}));
}

// The same `--speed real` is refused above for a headless bot match. Here there is no `--play`,
// and that makes it valid.
TEST(CommandLine, TheHeadlessMenusMayKeepToTheWallClock) {
  const char* args[] = {"discduel", "--headless", "--speed", "real", "--server", "127.0.0.1:9"};
  CommandLine options;
  ASSERT_FALSE(CommandLine::Parse(6, args, options).has_value());
  EXPECT_TRUE(options.realSpeed);
  EXPECT_FALSE(options.maxSpeed);
}

// The options are filled in directly, bypassing the parser, so layout 99 reaches the command's own
// check and returns 2.
TEST(DemoShot, ALayoutShotComesToRestAndAnUnknownLayoutIsBadInput) {
  setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  CommandLine options;
  options.command = CommandLine::Command::DemoShot;
  options.headless = true;
  options.layout = 1;
  EXPECT_EQ(RunDemoShotCommand(options), 0);
  options.layout = 99;
  EXPECT_EQ(RunDemoShotCommand(options), 2);
}

// Each refused line pairs the fake match with an option that belongs to other modes, except the
// last, which misspells the mode.
TEST(CommandLine, AFakeOnlineMatchTakesALevelAndNoRounds) {
  const std::vector<std::vector<const char*>> bad = {
      {"discduel", "--headless", "--play", "fake", "--rounds", "2"},  // one round decides
      {"discduel", "--play", "fake", "--speed", "max"},
      {"discduel", "--play", "fake", "--opponent", "naive"},
      {"discduel", "--play", "fakes"},
  };
  for (const auto& args : bad) {
    CommandLine options;
    EXPECT_TRUE(CommandLine::Parse(static_cast<int>(args.size()), args.data(), options).has_value()) << args.back();
  }
  // Ten entries, with a level, a checker count and a seed, each read back from its own field
  // below.
  const char* headless[] = {"discduel", "--headless", "--play", "fake",   "--layout",
                            "6",        "--checkers", "4",      "--seed", "9"};
  CommandLine fake;
  EXPECT_FALSE(CommandLine::Parse(10, headless, fake).has_value());
  EXPECT_EQ(fake.play, CommandLine::PlayMode::Fake);
  EXPECT_EQ(fake.layout, 6);
  EXPECT_EQ(fake.checkers, 4);
  EXPECT_EQ(fake.seed, 9u);
  const char* windowed[] = {"discduel", "--play", "fake", "--window", "720x1280"};
  CommandLine play;
  EXPECT_FALSE(CommandLine::Parse(5, windowed, play).has_value());
  EXPECT_FALSE(play.headless);
}

// Plays the match to its end inside the test and reads the printed lines as evidence. The fixed
// seed is there to repeat the same match.
TEST(FakeMatchCommand, AWholeMatchEndsWithAResultAndAnUnknownLevelIsBadInput) {
  setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 1);
  CommandLine options;
  options.headless = true;
  options.play = CommandLine::PlayMode::Fake;
  options.layout = 2;
  options.seed = 4;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunFakeMatchCommand(options), 0);
  // Fetching the text also ends the capture, so the second run below prints normally.
  const std::string story = testing::internal::GetCapturedStdout();
  EXPECT_NE(story.find("\"event\":\"match_end\",\"frame\":"), std::string::npos) << story;
  options.layout = 99;
  EXPECT_EQ(RunFakeMatchCommand(options), 2);
}
