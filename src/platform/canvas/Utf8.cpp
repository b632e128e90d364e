/*
 * Decodes by lead byte: it sets the length, continuation bytes add six bits apiece, and the
 * finished value is range-checked.
 */
#include "platform/canvas/Utf8.h"

namespace dd {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    size_t j = 1;
    for (; j <= size_t(extra); ++j) {
      if (i + j >= s.size()) break;
      auto c = static_cast<unsigned char>(s[i + j]);
      if ((c & 0xC0) != 0x80) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Skips only the bytes accepted so far, so E2 41 gives U+FFFD and then 'A'.
    if (j <= size_t(extra)) {
      out.push_back(U'\uFFFD');
      i += j;
      continue;
    }
    // Smallest value allowed per length: C0 80 decodes to 0, below 0x80, so it is overlong.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    bool bad = cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(bad ? U'\uFFFD' : cp);
    i += j;
  }
  return out;
}

}  // namespace dd
