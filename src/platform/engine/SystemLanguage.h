#pragma once
#include <string>

namespace dd {

// The device's language as the game compares it with its designer list of languages.
enum class SystemLanguage {
  Unknown, English, Russian, Japanese, German, French, Spanish, Italian, Portuguese,
  Chinese, Korean, Turkish, Polish, Ukrainian,
};

// "ru_RU.UTF-8", "ru-RU", "ja" ... -> the language; "C", "POSIX" and "" -> Unknown.
SystemLanguage SystemLanguageFromLocale(const std::string& locale);
// From the desktop's preferred list (LANGUAGE, colon-separated), then LC_ALL,
// LC_MESSAGES and LANG: the first that names a language wins.
SystemLanguage DetectSystemLanguage();
const char* SystemLanguageName(SystemLanguage language);

}  // namespace dd
