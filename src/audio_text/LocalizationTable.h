#pragma once
#include <string>
#include <vector>

#include "audio_text/Localizator.h"
#include "audio_text/LocalizatorData.h"

namespace dd {

// The shipped text table as read from its JSON file: the texts by category, the
// languages on offer and the default language, with every problem found on the way.
//
//   { "defaultLanguage": 0,
//     "languages": [ { "id": 0, "tag": "English", "language": "English" }, ... ],
//     "categories": [ { "name": "Menu",
//                       "fields": [ { "tag": "Play", "values": ["Play", "Играть", "プレイ"] } ] } ] }
//
// A broken entry is skipped and reported; the rest of the table still loads, so a typo
// in one text never leaves the game without words.
struct LocalizationTable {
  LocalizatorData data;
  std::vector<Localizator::Language> languages;
  int defaultLanguage = 0;
  std::vector<std::string> errors;      // each names the source and the entry
  std::vector<std::string> duplicates;  // tags defined more than once (also in errors)

  bool ok() const { return errors.empty(); }

  static LocalizationTable Parse(const std::string& jsonText, const std::string& sourceName);
  // Reads and parses the file; a missing or unreadable file is an error, not a crash.
  static LocalizationTable LoadFile(const std::string& path);
};

}  // namespace dd
