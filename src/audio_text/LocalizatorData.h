#pragma once
#include <string>
#include <vector>

namespace dd {

class Log;

// The designer's text table: named groups of fields, each field a tag with one text per
// language column (0 English, 1 Russian, 2 Japanese).
class LocalizatorData {
 public:
  struct Field {
    std::string tag;
    bool foldout = false;  // editor display only
    std::vector<std::string> values;
  };
  struct Category {
    std::string name;
    bool foldout = false;  // editor display only
    std::vector<Field> fields;
  };

  LocalizatorData();

  // The column headings; their count is the number of languages every field should hold.
  const std::vector<std::string>& labels() const { return labels_; }

  std::vector<Category> categories;

  // Tags that occur more than once across all categories, each named once, in the order
  // of their second occurrence. Lookups would silently pick one of the texts otherwise.
  std::vector<std::string> FindDuplicateTags() const;
  // Logs "category->tag" for every field with fewer texts than there are labels.
  void CheckMissingFields(const Log& log) const;
  // Logs every tag with its English text in quotes, one block per field, as one message.
  void Print(const Log& log) const;

 private:
  std::vector<std::string> labels_;
};

}  // namespace dd
