#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dd {

// Texts for the screens made from stored numbers.
class DataFormat {
 public:
  // Up to 9998 the plain digits; from 9999 on the thousands, rounded down, with a K
  // ("9K" for 9999, "1000K" for a million).
  static std::string MoneyToText(int32_t value);

  // Fills "{0}", "{1}", ... of a pattern with the given texts; "{{" and "}}" are
  // literal braces. Patterns come from translations, so a placeholder without a
  // matching text, or a stray brace, is kept as written instead of failing.
  static std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);
};

}  // namespace dd
