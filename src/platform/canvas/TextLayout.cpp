#include "platform/canvas/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/FontLibrary.h"

namespace dd {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }
// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

struct Measurer {
  FontLibrary* fonts;
  TextLayout::Settings s;
  float Advance(char32_t c) const {
    if (c == U'\t') c = U' ';
    if (!fonts) return std::round(float(s.pixelSize) * (IsSpace(c) ? 0.3f : 0.55f));
    return fonts->GetGlyph(c, s.pixelSize, s.bold, false).advance;
  }
};

// Words that wrapping keeps whole: runs of ordinary characters, single characters of
// scripts without spaces, and runs of spaces.
std::vector<std::u32string> Tokens(const std::u32string& paragraph) {
  std::vector<std::u32string> out;
  std::u32string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(std::move(word));
    word.clear();
  };
  for (char32_t c : paragraph) {
    if (IsSpace(c)) {
      if (!word.empty() && !IsSpace(word.back())) flush();
      word.push_back(c);
    } else if (BreaksAnywhere(c)) {
      flush();
      out.push_back(std::u32string(1, c));
    } else {
      if (!word.empty() && IsSpace(word.back())) flush();
      word.push_back(c);
    }
  }
  flush();
  return out;
}

float TrimmedWidth(const TextLayout::Line& line, const Measurer& m) {
  for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend(); ++it)
    if (!IsSpace(it->codePoint)) return it->x + m.Advance(it->codePoint);
  return 0;
}

}  // namespace

TextLayout TextLayout::Build(FontLibrary* fonts, const std::u32string& text, Settings s) {
  s.pixelSize = std::clamp(s.pixelSize, 1, 512);
  Measurer m{fonts, s};
  TextLayout out;
  out.lineHeight = fonts ? fonts->LineHeight(s.pixelSize, s.bold) : std::round(s.pixelSize * 1.2f);
  out.ascent = fonts ? fonts->Ascent(s.pixelSize, s.bold) : std::round(s.pixelSize * 0.9f);
  bool wrap = s.wrapWidth > 0;

  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    std::u32string paragraph = text.substr(start, end - start);
    Line line;
    float x = 0;
    bool wrapped = false;  // the current line began at a wrap, not at a paragraph
    auto newLine = [&](bool byWrap) {
      out.lines.push_back(std::move(line));
      line = Line{};
      x = 0;
      wrapped = byWrap;
    };
    for (const std::u32string& token : Tokens(paragraph)) {
      bool spaces = IsSpace(token.front());
      // Spaces that a wrap moved to the start of a line are dropped.
      if (spaces && wrap && wrapped && line.glyphs.empty()) continue;
      float w = 0;
      for (char32_t c : token) w += m.Advance(c);
      if (wrap && !spaces && !line.glyphs.empty() && x + w > s.wrapWidth) newLine(true);
      for (char32_t c : token) {
        float a = m.Advance(c);
        // A word longer than the whole width breaks where it must.
        if (wrap && !spaces && w > s.wrapWidth && !line.glyphs.empty() && x + a > s.wrapWidth) newLine(true);
        line.glyphs.push_back({c, x});
        x += a;
      }
    }
    newLine(false);
    start = end + 1;
  }
  for (Line& l : out.lines) {
    l.width = TrimmedWidth(l, m);
    out.width = std::max(out.width, l.width);
  }
  size_t n = out.lines.size();
  out.height = n == 0 ? 0 : out.lineHeight + float(n - 1) * out.lineHeight * s.lineSpacing;
  return out;
}

}  // namespace dd
