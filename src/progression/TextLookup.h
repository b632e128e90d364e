#pragma once
#include <functional>
#include <string>

namespace dd {

// The localised text of a tag. The display helpers take one of these instead of the
// localisation service itself, so they stay usable (and testable) without it; an
// empty lookup shows the tag, as a missing translation does.
using TextLookup = std::function<std::string(const std::string& tag)>;

inline std::string LookUp(const TextLookup& text, const std::string& tag) { return text ? text(tag) : tag; }

}  // namespace dd
