/*
 * Small text helpers that fill placeholders, trim, split, remove and parse. They return new
 * strings or values and leave their input alone; ParseInt trims through Trim first, so surrounding
 * whitespace is accepted.
 */
#include "platform/math/Strings.h"

#include <charconv>
#include <utility>

namespace dd::Strings {

namespace {

constexpr std::string_view kWhite = " \t\n\r\f\v";

// Reads "{digits}" at `open`; the index and the position after '}' on success.
std::optional<std::pair<size_t, size_t>> Placeholder(const std::string& s, size_t open) {
  size_t i = open + 1;
  size_t index = 0;
  size_t digits = 0;
  // Nine digits keep the index below 1000000000, so it cannot overflow; a tenth digit then fails
  // the '}' test.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 9) {
    index = index * 10 + static_cast<size_t>(s[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || i >= s.size() || s[i] != '}') return std::nullopt;
  return std::pair{index, i + 1};
}

}  // namespace

std::string Format(const std::string& pattern, std::initializer_list<std::string> args) {
  std::string out;
  out.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      auto ph = Placeholder(pattern, i);
      // A malformed or out-of-range placeholder falls through and is copied literally: "{0}-{2}"
      // with the single argument "a" gives "a-{2}". Inserted arguments are not scanned again.
      if (ph && ph->first < args.size()) {
        out += *(args.begin() + ph->first);
        i = ph->second;
        continue;
      }
    }
    out += pattern[i++];
  }
  return out;
}

std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kWhite);
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The tail is added even when empty, so "a,,b," gives "a", "", "b", "" and empty text gives one
  // empty part.
  parts.emplace_back(text.substr(start));
  return parts;
}

bool Contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

std::string RemoveAll(std::string_view text, std::string_view needle) {
  // An empty needle matches without advancing start, so the loop below would never end.
  if (needle.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, start)) {
    // Joined pieces are not searched again: removing "ab" from "aabb" leaves "ab".
    out.append(text.substr(start, at - start));
    start = at + needle.size();
  }
  out.append(text.substr(start));
  return out;
}

std::optional<int> ParseInt(std::string_view text) {
  std::string trimmed = Trim(text);
  std::string_view s = trimmed;
  // from_chars accepts a minus sign but not a plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Requiring end at the last character rejects "12x"; ec catches values outside int.
  if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace dd::Strings
