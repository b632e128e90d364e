#pragma once
#include <string>
#include <variant>

namespace dd {

// One stored preference: the kind is the variant's alternative.
using PrefValue = std::variant<int, float, std::string>;

}  // namespace dd
