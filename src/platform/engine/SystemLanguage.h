#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

// The device's language as the game compares it with its designer list of languages.
enum class SystemLanguage {
  Unknown, English, Russian, Japanese, German, French, Spanish, Italian, Portuguese,
  Chinese, Korean, Turkish, Polish, Ukrainian,
};

// "ru_RU.UTF-8", "ru-RU", "ja" ... -> the language; "C", "POSIX" and "" -> Unknown.
SystemLanguage SystemLanguageFromLocale(const std::string& locale);
// The languages the user asks for, most wanted first, by the rules every translated
// program on the desktop follows: the locale is the first set of LC_ALL, LC_MESSAGES
// and LANG; a "C" or "POSIX" locale (or none) asks for no language at all; otherwise a
// non-empty LANGUAGE (a colon-separated priority list) names the languages and the
// locale's own language is used only without one. Names that are no language are left
// out. `getenv` is the environment to read, so tests can give their own.
std::vector<SystemLanguage> SystemLanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv);
// The same from this process's environment.
std::vector<SystemLanguage> DetectSystemLanguages();
const char* SystemLanguageName(SystemLanguage language);

}  // namespace dd
