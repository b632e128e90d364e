#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace dd {

// The one way the game reads JSON text (stored data, imports, designer files). The
// library copies and frees values recursively, so a short file of nested brackets can
// overflow the stack long after parsing; deep nesting is refused while parsing, before
// any deep value exists. Nothing the game reads nests more than a handful of levels.
class JsonReader {
 public:
  // Objects and arrays open at once at most; the game's own records need fewer than 10.
  static constexpr int kMaxDepth = 64;

  // The value of `text`, or a discarded value (is_discarded()) when the text is not
  // JSON or nests deeper than kMaxDepth; *error (when given) then says which in words.
  static nlohmann::json Parse(std::string_view text, std::string* error = nullptr);
  // The same, keeping the keys of each object in the order they were written.
  static nlohmann::ordered_json ParseOrdered(std::string_view text, std::string* error = nullptr);
};

}  // namespace dd
