/*
 * Turns numbers and patterns into display text. MoneyToText uses Fill for its shortened form; Fill
 * scans the pattern once, so braces inside an inserted text are not expanded again.
 */
#include "progression/DataFormat.h"

#include <charconv>
#include <vector>

namespace dd {

std::string DataFormat::MoneyToText(int32_t value) {
  // Negative amounts also end here and are never shortened.
  if (value < 9999) return std::to_string(value);
  return Fill("{0}K", {std::to_string(value / 1000)});
}

std::string DataFormat::Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::vector<std::string_view> texts(args);
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and not the first
    // text.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t close = pattern.find('}', i + 1);
      if (close != std::string_view::npos) {
        size_t index = 0;
        const char* first = pattern.data() + i + 1;
        const char* last = pattern.data() + close;
        auto [ptr, ec] = std::from_chars(first, last, index);
        // The whole text between the braces must be a number: "{0x}" stops at x, so its brace is
        // copied as plain text.
        if (ec == std::errc() && ptr == last && first != last && index < texts.size()) {
          out += texts[index];
          i = close + 1;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace dd
