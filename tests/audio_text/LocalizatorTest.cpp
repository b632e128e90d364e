/*
 * Exercises the Localizator component inside a real Engine with in-memory preferences. Find
 * returns the live instance or creates one from the registered template, and initialises it.
 * Initialising takes the stored language id if the table offers it, otherwise the first system
 * language on offer, otherwise the table's default, and stores the result. Text lookups go through
 * the same instance and fall back to the tag itself.
 */
#include "audio_text/Localizator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "audio_text/LocalizationTable.h"
#include "platform/engine/Engine.h"
#include "platform/storage/MemoryPreferences.h"

namespace dd {
namespace {

// Ids match the positions in values. The "Odd" category holds the edge cases: "OnlyEnglish" has
// one value where three are expected, and "Blank" has all three but empty.
const char* kTable = R"({
  "defaultLanguage": 0,
  "languages": [
    {"id": 0, "tag": "English", "language": "English"},
    {"id": 1, "tag": "Russian", "language": "Russian"},
    {"id": 2, "tag": "Japanese", "language": "Japanese"}],
  "categories": [
    {"name": "Menu", "fields": [
      {"tag": "Play", "values": ["Play", "Играть", "プレイ"]},
      {"tag": "Quit", "values": ["Quit", "Выход", "終了"]}]},
    {"name": "Odd", "fields": [
      {"tag": "OnlyEnglish", "values": ["Only English"]},
      {"tag": "Blank", "values": ["", "", ""]}]}]})";

// One engine with its preferences, captured log lines and template. Passing the same store to two
// harnesses imitates a restart of the game. With withTemplate false, a test can register its own
// table or none at all.
struct Harness {
  explicit Harness(SystemLanguage system, std::shared_ptr<MemoryPreferences> store = nullptr,
                   bool withTemplate = true)
      : prefs(store ? std::move(store) : std::make_shared<MemoryPreferences>()),
        engine(Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) {
                                 lines.push_back(l);
                               }}) {
    engine.services().Provide<PreferencesStore>(prefs.get());
    engine.application().SetSystemLanguage(system);
    if (withTemplate) Localizator::RegisterTemplate(engine, table);
  }
  Localizator& Find() {
    Localizator* l = Localizator::Find(engine);
    EXPECT_NE(l, nullptr);
    return *l;
  }

  // Member order matters. The engine's log sink writes to lines and its services hold a raw
  // pointer to prefs, so both are declared before engine, which makes them live first and die
  // last.
  LocalizationTable table = LocalizationTable::Parse(kTable, "test");
  std::shared_ptr<MemoryPreferences> prefs;
  std::vector<std::string> lines;
  Engine engine;
};

TEST(Localizator, FirstRunChoosesFromTheSystemLanguageAndStoresIt) {
  struct Case {
    SystemLanguage system;
    int expected;
  };
  const Case cases[] = {
      {SystemLanguage::English, 0}, {SystemLanguage::Russian, 1}, {SystemLanguage::Japanese, 2},
      {SystemLanguage::German, 0},   // not offered: the default language
      {SystemLanguage::Unknown, 0},  // "C" / "POSIX"
  };
  for (const Case& c : cases) {
    Harness h(c.system);
    EXPECT_EQ(h.Find().language(), c.expected) << SystemLanguageName(c.system);
    // The fallback of -1 is no valid id, so a key that was never written cannot pass for language
    // 0.
    EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), c.expected);
    EXPECT_GE(h.prefs->flushCount(), 1);
  }
}

// The user's order decides, not the table's: Japanese before Russian gives 2, although Russian
// comes earlier in the table.
TEST(Localizator, TheFirstOfTheUsersLanguagesThatIsOfferedWins) {
  struct Case {
    std::vector<SystemLanguage> wanted;
    int expected;
  };
  const Case cases[] = {
      {{SystemLanguage::French, SystemLanguage::Russian}, 1},  // French is not offered
      {{SystemLanguage::Japanese, SystemLanguage::Russian}, 2},
      {{SystemLanguage::French, SystemLanguage::German}, 0},  // none offered: the default
      {{}, 0},
  };
  for (const Case& c : cases) {
    Harness h(SystemLanguage::Unknown);
    h.engine.application().SetSystemLanguages(c.wanted);
    EXPECT_EQ(h.Find().language(), c.expected) << c.wanted.size();
    EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), c.expected);
  }
}

TEST(Localizator, DefaultLanguageIsUsedWhenTheSystemLanguageIsNotOffered) {
  // The template is held back so that a copy of the table with another default can be registered.
  // Korean is not offered, so the result 2 can come only from that default.
  Harness h(SystemLanguage::Korean, nullptr, false);
  LocalizationTable table = h.table;
  table.defaultLanguage = 2;
  Localizator::RegisterTemplate(h.engine, table);
  EXPECT_EQ(h.Find().language(), 2);
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "Play"), "プレイ");
}

TEST(Localizator, StoredChoiceWinsOverALaterChangeOfTheDeviceLanguage) {
  auto prefs = std::make_shared<MemoryPreferences>();
  {
    // The inner scope destroys the first engine before the second starts, so only the store
    // carries the choice over. The stored 1 must then beat Japanese, which would give 2.
    Harness first(SystemLanguage::Russian, prefs);
    EXPECT_EQ(first.Find().language(), 1);
  }
  Harness second(SystemLanguage::Japanese, prefs);
  EXPECT_EQ(second.Find().language(), 1);
  EXPECT_EQ(Localizator::GetTextByTag(second.engine, "Quit"), "Выход");
}

TEST(Localizator, StoredValueThatNamesNoLanguageIsChosenAgain) {
  // An id past the end, a negative id and a value of the wrong type are all treated as no choice.
  // The text "ru" is not read as a locale code, or the result would be 1. The new choice
  // overwrites the bad value.
  for (auto stored : {PrefValue(7), PrefValue(-1), PrefValue(std::string("ru"))}) {
    auto prefs = std::make_shared<MemoryPreferences>(
        std::map<std::string, PrefValue>{{Localizator::LANGUAGE_KEY, stored}});
    Harness h(SystemLanguage::Japanese, prefs);
    EXPECT_EQ(h.Find().language(), 2);
    EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), 2);
    EXPECT_EQ(Localizator::GetTextByTag(h.engine, "Play"), "プレイ");
  }
}

TEST(Localizator, LookupsFallBackToTheTag) {
  Harness h(SystemLanguage::Japanese);
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "Play"), "プレイ");
  // Counted after the first lookup, which creates the instance, so lines logged at start-up do not
  // disturb the comparison.
  size_t logged = h.lines.size();
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "NoSuchTag"), "NoSuchTag");
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "3"), "3");  // round counts used as tags
  // With no Japanese value the tag is returned, not the English text, which is spelled "Only
  // English" with a space. An empty value that is present counts as a text and is returned as it
  // is.
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "OnlyEnglish"), "OnlyEnglish");
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "Blank"), "");
  EXPECT_EQ(h.lines.size(), logged);  // a missing text is normal, not noise

  Harness bare(SystemLanguage::English, nullptr, false);  // no instance, no template
  EXPECT_EQ(Localizator::GetTextByTag(bare.engine, "Play"), "Play");
  EXPECT_EQ(Localizator::Find(bare.engine), nullptr);
}

TEST(Localizator, DuplicateTagKeepsTheFirstTextAndIsReportedAtStartUp) {
  Harness h(SystemLanguage::English, nullptr, false);
  LocalizationTable table = LocalizationTable::Parse(R"({"languages": [{"id": 0, "language": "en"}],
      "categories": [{"name": "A", "fields": [{"tag": "Play", "values": ["Play"]}]},
                     {"name": "B", "fields": [{"tag": "Play", "values": ["Go"]}]}]})", "t.json");
  Localizator::RegisterTemplate(h.engine, table);
  auto named = [&](const std::string& what) {
    return std::count_if(h.lines.begin(), h.lines.end(),
                         [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  // Checked before any lookup, so the report has to come from registering the template.
  EXPECT_EQ(named("\"Play\" is defined more than once"), 1);
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "Play"), "Play");
}

TEST(Localizator, TemplateInstanceIsNamedRememberedAndKeptAcrossSceneLoads) {
  Harness h(SystemLanguage::Russian);
  h.engine.scenes().AddScene("A", nullptr);
  h.engine.scenes().AddScene("B", nullptr);
  h.engine.scenes().LoadSceneAsync(0);
  // Scene loads are asynchronous and need frames to take effect; scenes are numbered in the order
  // they were added, so 0 is "A".
  h.engine.Frame(1.0f / 30);
  Localizator& l = h.Find();
  EXPECT_EQ(l.gameObject().name(), "Localizator");
  EXPECT_EQ(h.engine.services().Remembered<Localizator>(), &l);
  Ref<Localizator> kept(&l);

  h.engine.scenes().LoadSceneAsync(1);
  for (int i = 0; i < 3; ++i) h.engine.Frame(1.0f / 30);
  EXPECT_EQ(h.engine.scenes().activeSceneIndex(), 1);
  EXPECT_TRUE(kept) << "the scene load destroyed the localiser";
  EXPECT_EQ(&h.Find(), kept.get());
  // Exactly one instance shows that Find reused the survivor and did not create a second from the
  // template.
  EXPECT_EQ(h.engine.FindObjectsOfType<Localizator>().size(), 1u);
}

TEST(Localizator, InitRunsOnceHoweverTheInstanceWasFound) {
  // Placed in the scene by hand, never initialised: Find must still make it answer.
  Harness h(SystemLanguage::Russian, nullptr, false);
  Localizator& placed = h.engine.CreateGameObject("Texts").AddComponent<Localizator>();
  placed.Configure(h.table);
  EXPECT_FALSE(placed.initialised());
  EXPECT_EQ(&h.Find(), &placed);
  EXPECT_TRUE(placed.initialised());
  EXPECT_EQ(Localizator::GetTextByTag(h.engine, "Play"), "Играть");

  // A second Init, or a later Find, does not choose the language again.
  h.prefs->SetInt(Localizator::LANGUAGE_KEY, 2);
  placed.Init();
  h.engine.services().Remember<Localizator>(nullptr);  // forget it: found by search again
  EXPECT_EQ(&h.Find(), &placed);
  EXPECT_EQ(placed.language(), 1);
}

TEST(Localizator, SetLanguageSwitchesStoresAndRaisesTheChange) {
  Harness h(SystemLanguage::English);
  Localizator& l = h.Find();
  std::vector<int> raised;
  l.onLanguageChanged = [&](int id) { raised.push_back(id); };
  // Creating the instance has already flushed once to store the first choice, so the later check
  // compares against this count and not against zero.
  int flushes = h.prefs->flushCount();

  EXPECT_TRUE(l.SetLanguage(2));
  EXPECT_EQ(l.language(), 2);
  EXPECT_EQ(l.GetValueByTag("Quit"), "終了");
  EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), 2);
  EXPECT_GT(h.prefs->flushCount(), flushes);
  EXPECT_EQ(raised, std::vector<int>{2});

  // A refused call returns false and leaves the language, the stored id and the listener
  // untouched, so raised still holds a single entry.
  EXPECT_FALSE(l.SetLanguage(2));  // already current
  EXPECT_FALSE(l.SetLanguage(5));  // not offered
  EXPECT_FALSE(l.SetLanguage(-1));
  EXPECT_EQ(l.language(), 2);
  EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), 2);
  EXPECT_EQ(raised.size(), 1u);
}

TEST(Localizator, SwitchLanguageMovesOnlyTheStoredChoiceAndWraps) {
  Harness h(SystemLanguage::Japanese);
  Localizator& l = h.Find();
  l.SwitchLanguage();  // stored 2, the last entry: wraps to the first
  EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), 0);
  EXPECT_EQ(h.lines.back(), "Language switched to English");
  EXPECT_EQ(l.language(), 2);
  // The step starts from the stored id, not from the language in use: stored 0 moves to 1, whereas
  // counting from the current 2 would wrap to 0 again.
  l.SwitchLanguage();
  EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), 1);
  EXPECT_EQ(h.lines.back(), "Language switched to Russian");

  h.prefs->SetInt(Localizator::LANGUAGE_KEY, 9);  // not offered: nothing happens
  size_t logged = h.lines.size();
  l.SwitchLanguage();
  EXPECT_EQ(h.prefs->GetInt(Localizator::LANGUAGE_KEY, -1), 9);
  EXPECT_EQ(h.lines.size(), logged);
}

// No PreferencesStore is provided here, so the choice lives only in the instance. Choosing from
// the system language and switching must still work.
TEST(Localizator, WorksWithoutAPreferencesStore) {
  Engine engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
  engine.application().SetSystemLanguage(SystemLanguage::Russian);
  Localizator::RegisterTemplate(engine, LocalizationTable::Parse(kTable, "test"));
  Localizator* l = Localizator::Find(engine);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->language(), 1);
  EXPECT_TRUE(l->SetLanguage(0));
  EXPECT_EQ(Localizator::GetTextByTag(engine, "Play"), "Play");
}

TEST(LocalizatorData, MaintenanceLinesNameShortFieldsAndPrintEnglish) {
  LocalizationTable table = LocalizationTable::Parse(kTable, "test");
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  table.data.CheckMissingFields(log);
  // Only the number of values is compared, so "Blank" with its three empty strings is not listed.
  // The line has the form category->tag.
  EXPECT_EQ(lines, std::vector<std::string>{"Odd->OnlyEnglish"});
  lines.clear();
  table.data.Print(log);
  // The whole table goes out as a single log line, with the first value of each field in quotes
  // and no category names.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Play\n\"Play\"\n\nQuit\n\"Quit\"\n\nOnlyEnglish\n\"Only English\"\n\nBlank\n\"\"\n\n");
}

}  // namespace
}  // namespace dd
