#pragma once
#include <string>
#include <string_view>

namespace dd {

// Code points of UTF-8 text; broken, overlong or surrogate sequences each read as
// U+FFFD so that bad text shows a replacement instead of garbage.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace dd
