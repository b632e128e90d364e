#pragma once
// Text helpers the game's data and localisation code expect from an engine.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd::Strings {

// Replaces each "{N}" with the N-th argument. A placeholder whose index has no
// argument, and any other brace text, stays as written so that a bad translation
// shows up on screen instead of throwing.
std::string Format(const std::string& pattern, std::initializer_list<std::string> args);
// Strips leading and trailing spaces, tabs, newlines, carriage returns, form and vertical feeds.
std::string Trim(std::string_view text);
// Every field between separators, empty ones included: "a==b" gives "a", "", "b".
std::vector<std::string> Split(std::string_view text, char separator);
bool Contains(std::string_view text, std::string_view needle);
// Every occurrence of `needle` removed; an empty needle leaves the text unchanged.
std::string RemoveAll(std::string_view text, std::string_view needle);
// A whole decimal int after trimming (optional sign); nothing on junk or overflow.
std::optional<int> ParseInt(std::string_view text);

}  // namespace dd::Strings
