#pragma once
#include <charconv>
#include <string>
#include <variant>

namespace dd {

// One stored preference: the kind is the variant's alternative.
using PrefValue = std::variant<int, float, std::string>;

// The value as text: a string as it is, a number in its shortest decimal form (which
// reads back as the same number).
inline std::string PrefValueText(const PrefValue& value) {
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  char buf[32];
  char* end = std::holds_alternative<int>(value) ? std::to_chars(buf, buf + sizeof buf, std::get<int>(value)).ptr
                                                 : std::to_chars(buf, buf + sizeof buf, std::get<float>(value)).ptr;
  return std::string(buf, end);
}

}  // namespace dd
