/*
 * Walks the fields of each category in order to find repeated tags, log fields with too few texts,
 * or print the first column.
 */
#include "audio_text/LocalizatorData.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/Log.h"

namespace dd {

LocalizatorData::LocalizatorData() : labels_{"Eng :", "Rus :", "Jap :"} {}

std::vector<std::string> LocalizatorData::FindDuplicateTags() const {
  std::unordered_set<std::string> seen;
  std::vector<std::string> duplicates;
  // For tags A, B, A, B, A the result is A, B: the second A adds it, and the search in
  // `duplicates` keeps the third from adding it again.
  for (const Category& c : categories)
    for (const Field& f : c.fields)
      if (!seen.insert(f.tag).second && std::find(duplicates.begin(), duplicates.end(), f.tag) == duplicates.end())
        duplicates.push_back(f.tag);
  return duplicates;
}

void LocalizatorData::CheckMissingFields(const Log& log) const {
  for (const Category& c : categories)
    for (const Field& f : c.fields)
      if (f.values.size() < labels_.size()) log.Info(c.name + "->" + f.tag);
}

void LocalizatorData::Print(const Log& log) const {
  std::string text;
  for (const Category& c : categories)
    for (const Field& f : c.fields)
      text += f.tag + "\n\"" + (f.values.empty() ? std::string() : f.values[0]) + "\"\n\n";
  log.Info(text);
}

}  // namespace dd
