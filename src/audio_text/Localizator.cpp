/*
 * Looks up texts by tag in the current language and remembers which language that is.
 * RegisterTemplate stores a table in the engine's template; Find later reaches or creates the
 * instance, which Configure fills and Init makes ready by settling the language and building the
 * map. The map points into the instance's own data, so replacing the data must go together with
 * rebuilding it. The choice of language is written to the preferences as soon as it is made.
 */
#include "audio_text/Localizator.h"

#include <algorithm>
#include <climits>

#include "audio_text/LocalizationTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/storage/PreferencesStore.h"

namespace dd {

Localizator::Localizator() = default;
Localizator::~Localizator() = default;

Localizator* Localizator::Find(Engine& engine) {
  Localizator* found = engine.services().Remembered<Localizator>();
  if (!found) found = engine.FindObjectOfType<Localizator>();
  if (!found) {
    if (GameObject* go = engine.Instantiate(TEMPLATE_NAME)) {
      found = go->GetComponent<Localizator>();
      if (!found) engine.log().Error("Template \"Localizator\" carries no Localizator");
    }
  }
  if (!found) return nullptr;
  // However the instance was reached, it answers only once its table and language are
  // ready; an instance placed in the scene by hand would otherwise show bare tags.
  found->Init();
  // Remembering the instance spares later lookups the search through the scene.
  engine.services().Remember<Localizator>(found);
  return found;
}

std::string Localizator::GetTextByTag(Engine& engine, const std::string& tag) {
  Localizator* instance = Find(engine);
  return instance ? instance->GetValueByTag(tag) : tag;
}

void Localizator::RegisterTemplate(Engine& engine, const LocalizationTable& table) {
  // Said once here rather than at every lookup, so a broken table is noticed at start-up.
  for (const std::string& error : table.errors) engine.log().Error("Text table: " + error);
  // The template's function outlives this call, so it shares ownership of a copy of the table
  // rather than referring to the caller's.
  auto shared = std::make_shared<const LocalizationTable>(table);
  engine.templates().Register(
      {TEMPLATE_NAME, [shared](GameObject& go) { go.AddComponent<Localizator>().Configure(*shared); }});
}

void Localizator::Awake() { engine().DontDestroyOnLoad(gameObject()); }

std::string Localizator::GetValueByTag(const std::string& tag) const {
  auto it = dataMap_.find(tag);
  if (it == dataMap_.end() || language_ < 0) return tag;
  const std::vector<std::string>& values = *it->second;
  // The language id is the column, so column 2 needs at least three texts; with two, 2 < 3 holds
  // and the tag is returned. An empty text that is present is returned as it is.
  if (values.size() < static_cast<size_t>(language_) + 1) return tag;
  return values[static_cast<size_t>(language_)];
}

void Localizator::Init() {
  if (initialised_) return;
  initialised_ = true;
  PreferencesStore& store = prefs();
  int stored = 0;
  // A valid stored choice beats the device's languages. The table must be configured before this
  // point, because the stored id is checked against the languages on offer.
  if (ReadStoredLanguage(stored)) {
    language_ = stored;
  } else {
    if (store.HasKey(LANGUAGE_KEY))
      engine().log().Warning("Stored language is not offered; choosing the language again");
    language_ = defaultLanguage;
    // The user's languages in their order: the first one the game offers wins.
    for (SystemLanguage system : engine().application().systemLanguages()) {
      // If the user prefers French, then Russian, and the game offers English (0) and Russian (1),
      // French finds nothing and Russian gives 1. With no match the default language stays.
      auto match = std::find_if(languages.begin(), languages.end(),
                                [system](const Language& l) { return l.language == system; });
      if (match != languages.end()) {
        language_ = match->id;
        break;
      }
    }
    store.SetInt(LANGUAGE_KEY, language_);
    store.Flush();
  }
  BuildMap();
}

bool Localizator::SetLanguage(int id) {
  if (id == language_ || !FindLanguage(id)) return false;
  language_ = id;
  PreferencesStore& store = prefs();
  store.SetInt(LANGUAGE_KEY, id);
  store.Flush();
  // Raised last, so a listener already sees the new language in use and in the store. The map
  // needs no rebuilding, as it holds all columns of a field.
  if (onLanguageChanged) onLanguageChanged(id);
  return true;
}

void Localizator::SwitchLanguage() {
  PreferencesStore& store = prefs();
  // Starts from the stored id, not the one in use, so repeated calls keep moving on through the
  // list.
  int current = store.GetInt(LANGUAGE_KEY, defaultLanguage);
  auto it = std::find_if(languages.begin(), languages.end(), [current](const Language& l) { return l.id == current; });
  if (it == languages.end()) return;
  ++it;
  // After the last entry comes the first. The list cannot be empty here, as the search above would
  // have returned.
  const Language& next = it == languages.end() ? languages.front() : *it;
  store.SetInt(LANGUAGE_KEY, next.id);
  store.Flush();
  engine().log().Info("Language switched to " + next.tag);
}

void Localizator::SetData(LocalizatorData data) {
  data_ = std::move(data);
  // The old map points into the texts just replaced, so it must be rebuilt before the next lookup.
  // Before Init there is no map yet, and Init builds it.
  if (initialised_) BuildMap();
}

void Localizator::Configure(const LocalizationTable& table) {
  defaultLanguage = table.defaultLanguage;
  languages = table.languages;
  SetData(table.data);
}

PreferencesStore& Localizator::prefs() {
  if (auto* store = engine().services().Get<PreferencesStore>()) return *store;
  // Made once and kept, so choices hold for this instance's lifetime but not beyond it.
  if (!fallbackPrefs_) fallbackPrefs_ = std::make_unique<MemoryPreferences>();
  return *fallbackPrefs_;
}

const Localizator::Language* Localizator::FindLanguage(int id) const {
  for (const Language& l : languages)
    if (l.id == id) return &l;
  return nullptr;
}

bool Localizator::ReadStoredLanguage(int& id) {
  PreferencesStore& store = prefs();
  if (!store.HasKey(LANGUAGE_KEY)) return false;
  // A key holding another kind reads as the default, so two different defaults tell an
  // integer apart from anything else.
  int a = store.GetInt(LANGUAGE_KEY, INT_MIN);
  int b = store.GetInt(LANGUAGE_KEY, INT_MAX);
  // An id that the table no longer offers counts as not stored, and Init chooses again.
  if (a != b || !FindLanguage(a)) return false;
  id = a;
  return true;
}

void Localizator::BuildMap() {
  dataMap_.clear();
  for (const LocalizatorData::Category& c : data_.categories)
    for (const LocalizatorData::Field& f : c.fields) {
      // The first definition wins; the loader reports the repeat.
      if (!dataMap_.emplace(f.tag, &f.values).second)
        engine().log().Warning("Duplicate text tag \"" + f.tag + "\" ignored");
    }
}

}  // namespace dd
