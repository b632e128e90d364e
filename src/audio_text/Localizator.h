#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio_text/LocalizatorData.h"
#include "platform/engine/Component.h"
#include "platform/engine/SystemLanguage.h"

namespace dd {

class Engine;
class PreferencesStore;
struct LocalizationTable;

// Answers every text lookup of the game for the current language. One per engine: found
// or created through Find, kept across scene loads. The language is chosen once from the
// device's language and then kept in the preferences store.
class Localizator : public Component {
 public:
  struct Language {
    int id = 0;                                         // the column of the table, and the index of its settings tab
    std::string tag;                                    // short name for log lines
    SystemLanguage language = SystemLanguage::Unknown;  // picks this entry automatically
  };

  static constexpr const char* LANGUAGE_KEY = "localizator.language";
  static constexpr const char* TEMPLATE_NAME = "Localizator";

  Localizator();
  ~Localizator() override;

  // The engine's instance: the remembered one, else the first active one in the scene,
  // else a new one from the "Localizator" template. It is initialised (once) and
  // remembered. None only when no instance exists and the template is missing.
  static Localizator* Find(Engine& engine);
  // The text of `tag` in the current language; the tag itself when there is no text or
  // no instance can be had.
  static std::string GetTextByTag(Engine& engine, const std::string& tag);
  // Registers the "Localizator" template that Find instantiates, carrying `table`, and
  // logs the table's problems.
  static void RegisterTemplate(Engine& engine, const LocalizationTable& table);

  std::string GetValueByTag(const std::string& tag) const;
  // Chooses the language and builds the lookup map. Runs once per instance; later calls
  // do nothing.
  void Init();
  bool initialised() const { return initialised_; }
  // Switches to the language entry with `id` and stores the choice. False, with nothing
  // changed, when `id` is current or not offered. Screens are refreshed by the caller.
  bool SetLanguage(int id);
  // Designer aid: moves the stored choice to the next offered language (effective at the
  // next start) and logs it. The language in use stays.
  void SwitchLanguage();

  int language() const { return language_; }
  const LocalizatorData& data() const { return data_; }
  // Replaces the table; an initialised instance rebuilds its lookup map at once.
  void SetData(LocalizatorData data);
  // Applies a loaded table: its texts, languages and default language.
  void Configure(const LocalizationTable& table);

  int defaultLanguage = 0;
  std::vector<Language> languages;

  // Raised with the new id whenever SetLanguage changes the language.
  std::function<void(int)> onLanguageChanged;

 protected:
  void Awake() override;

 private:
  PreferencesStore& prefs();
  const Language* FindLanguage(int id) const;
  // The stored id when the key holds an integer naming an offered language.
  bool ReadStoredLanguage(int& id);
  void BuildMap();

  LocalizatorData data_;
  // tag -> the field's texts inside data_ (no copies).
  std::unordered_map<std::string, const std::vector<std::string>*> dataMap_;
  int language_ = 0;
  bool initialised_ = false;
  // Stands in for the preferences store when the engine provides none.
  std::unique_ptr<PreferencesStore> fallbackPrefs_;
};

}  // namespace dd
