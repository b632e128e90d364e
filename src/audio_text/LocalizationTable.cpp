/*
 * Turns the JSON text table into a LocalizationTable, collecting problems as messages instead of
 * stopping at the first. LoadFile reads the bytes and passes them to Parse, which has a Reader
 * fill the table: default language, then languages, then categories with their fields. Each level
 * checks the JSON type before it reads, and drops only the entry that fails. The search for
 * repeated tags comes last because it needs the categories in place.
 */
#include "audio_text/LocalizationTable.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/storage/JsonReader.h"

namespace dd {
namespace {

using Json = nlohmann::ordered_json;

// Accepts the engine's language names ("Russian") and locale codes ("ru").
bool ParseSystemLanguage(const std::string& text, SystemLanguage& out) {
  // Exact names are tried first, over the values from 0 to Ukrainian; a value placed after
  // Ukrainian would not be matched by name. Other text is taken as a locale code.
  for (int i = 0; i <= static_cast<int>(SystemLanguage::Ukrainian); ++i) {
    auto l = static_cast<SystemLanguage>(i);
    if (text == SystemLanguageName(l)) {
      out = l;
      return true;
    }
  }
  out = SystemLanguageFromLocale(text);
  return out != SystemLanguage::Unknown;
}

// Refuses fractions and even 1.0, which the JSON library holds as a float. The value is read wide
// first, so 3000000000 fails the range test instead of being cut to fit. On failure `out` is
// untouched, so the caller's default stays.
bool ReadInt(const Json& j, int& out) {
  if (!j.is_number_integer()) return false;
  auto v = j.get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

class Reader {
 public:
  Reader(LocalizationTable& table, std::string source) : t_(table), source_(std::move(source)) {}

  void Read(const Json& root) {
    if (!root.is_object()) return Error("the root is not an object");
    if (root.contains("defaultLanguage") && !ReadInt(root["defaultLanguage"], t_.defaultLanguage))
      Error("defaultLanguage is not an integer");
    // A missing section is passed on as a null value, which fails the list test and is reported
    // there. The contains test must come first: a const JSON object may not be indexed with a key
    // it lacks.
    ReadLanguages(root.contains("languages") ? root["languages"] : Json());
    ReadCategories(root.contains("categories") ? root["categories"] : Json());
    for (const std::string& tag : t_.data.FindDuplicateTags()) {
      t_.duplicates.push_back(tag);
      Error("tag \"" + tag + "\" is defined more than once");
    }
  }

  void Error(const std::string& what) { t_.errors.push_back(source_ + ": " + what); }

 private:
  void ReadLanguages(const Json& list) {
    if (!list.is_array()) return Error("languages is missing or not a list");
    std::set<int> ids;
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& e = list[i];
      std::string where = "languages[" + std::to_string(i) + "]";
      Localizator::Language l;
      // The object test must come first, since value() throws on other kinds. A missing id becomes
      // null, which ReadInt refuses. Negative ids are refused because the id is used as a column
      // index into each field's texts.
      if (!e.is_object() || !ReadInt(e.value("id", Json()), l.id) || l.id < 0) {
        Error(where + " needs a non-negative integer id");
        continue;
      }
      // The first entry with an id keeps it; a later one is reported and left out, so an id names
      // one language.
      if (!ids.insert(l.id).second) {
        Error(where + " repeats id " + std::to_string(l.id));
        continue;
      }
      if (e.contains("tag") && e["tag"].is_string()) l.tag = e["tag"].get<std::string>();
      // Unlike the checks above, this one reports but keeps the entry: its id still selects a
      // column, though its system language stays Unknown.
      if (!e.contains("language") || !e["language"].is_string() ||
          !ParseSystemLanguage(e["language"].get<std::string>(), l.language))
        Error(where + " names no known system language");
      t_.languages.push_back(std::move(l));
    }
  }

  void ReadCategories(const Json& list) {
    if (!list.is_array()) return Error("categories is missing or not a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      std::string where = "categories[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("fields") || !c["fields"].is_array()) {
        Error(where + " needs a list of fields");
        continue;
      }
      LocalizatorData::Category category;
      if (c.contains("name") && c["name"].is_string()) category.name = c["name"].get<std::string>();
      if (c.contains("foldout") && c["foldout"].is_boolean()) category.foldout = c["foldout"].get<bool>();
      const Json& fields = c["fields"];
      for (size_t k = 0; k < fields.size(); ++k)
        ReadField(fields[k], where + " (" + category.name + ") field " + std::to_string(k), category);
      t_.data.categories.push_back(std::move(category));
    }
  }

  void ReadField(const Json& f, const std::string& where, LocalizatorData::Category& category) {
    if (!f.is_object() || !f.contains("tag") || !f["tag"].is_string() || f["tag"].get<std::string>().empty())
      return Error(where + " has no tag");
    LocalizatorData::Field field;
    field.tag = f["tag"].get<std::string>();
    const Json& values = f.contains("values") ? f["values"] : Json();
    if (!values.is_array()) return Error(where + " \"" + field.tag + "\" has no list of values");
    for (const Json& v : values) {
      // One bad value drops the whole field. Skipping just the value would move later texts into
      // the wrong column: in ["Play", 5, "プレイ"] the third text would land in column 1.
      if (!v.is_string()) return Error(where + " \"" + field.tag + "\" has a value that is not text");
      field.values.push_back(v.get<std::string>());
    }
    if (f.contains("foldout") && f["foldout"].is_boolean()) field.foldout = f["foldout"].get<bool>();
    category.fields.push_back(std::move(field));
  }

  LocalizationTable& t_;
  std::string source_;
};

}  // namespace

LocalizationTable LocalizationTable::Parse(const std::string& jsonText, const std::string& sourceName) {
  LocalizationTable table;
  Reader reader(table, sourceName);
  Json root = JsonReader::ParseOrdered(jsonText);
  // Text that does not parse gives a table with one error, no languages and no texts.
  if (root.is_discarded()) {
    reader.Error("not valid JSON");
    return table;
  }
  reader.Read(root);
  return table;
}

LocalizationTable LocalizationTable::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LocalizationTable table;
    table.errors.push_back(path + ": cannot be read");
    return table;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

}  // namespace dd
