/*
 * Maps locale strings to the game's languages through one table, which also supplies the display
 * names. Detection passes the process environment to the injectable variant, which settles the
 * locale first, then lets LANGUAGE take its place, and runs each candidate through the same locale
 * parser.
 */
#include "platform/engine/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace dd {
namespace {

struct Entry {
  const char* code;
  SystemLanguage language;
  const char* name;
};

constexpr Entry kLanguages[] = {
    {"en", SystemLanguage::English, "English"},       {"ru", SystemLanguage::Russian, "Russian"},
    {"ja", SystemLanguage::Japanese, "Japanese"},     {"de", SystemLanguage::German, "German"},
    {"fr", SystemLanguage::French, "French"},         {"es", SystemLanguage::Spanish, "Spanish"},
    {"it", SystemLanguage::Italian, "Italian"},       {"pt", SystemLanguage::Portuguese, "Portuguese"},
    {"zh", SystemLanguage::Chinese, "Chinese"},       {"ko", SystemLanguage::Korean, "Korean"},
    {"tr", SystemLanguage::Turkish, "Turkish"},       {"pl", SystemLanguage::Polish, "Polish"},
    {"uk", SystemLanguage::Ukrainian, "Ukrainian"},
};

}  // namespace

// Only the leading letters count, lowercased, so region and encoding fall away: "ru_RU.UTF-8"
// stops at '_' and leaves "ru". The whole run must equal a table code, so "eng" is Unknown.
SystemLanguage SystemLanguageFromLocale(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const Entry& e : kLanguages)
    if (code == e.code) return e.language;
  return SystemLanguage::Unknown;
}

std::vector<SystemLanguage> SystemLanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  std::string locale;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(var);
    // A variable set to an empty string counts as unset, so the search goes on to the next one.
    if (value && *value) {
      locale = value;
      break;
    }
  }
  std::vector<SystemLanguage> wanted;
  // A C locale means untranslated text, whatever LANGUAGE says.
  if (locale.empty() || locale == "C" || locale == "POSIX") return wanted;
  const char* list = getenv("LANGUAGE");
  if (!list || !*list) {
    if (SystemLanguage l = SystemLanguageFromLocale(locale); l != SystemLanguage::Unknown) wanted.push_back(l);
    return wanted;
  }
  std::stringstream items(list);
  std::string item;
  // Order and duplicates are kept: "de_AT:xx:de" gives German twice and skips xx. A list without a
  // known language gives an empty result, not the locale's language.
  while (std::getline(items, item, ':')) {
    SystemLanguage l = SystemLanguageFromLocale(item);
    if (l != SystemLanguage::Unknown) wanted.push_back(l);
  }
  return wanted;
}

std::vector<SystemLanguage> DetectSystemLanguages() {
  return SystemLanguagesFromEnvironment([](const char* name) { return std::getenv(name); });
}

const char* SystemLanguageName(SystemLanguage language) {
  for (const Entry& e : kLanguages)
    if (e.language == language) return e.name;
  return "Unknown";
}

}  // namespace dd
