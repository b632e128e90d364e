#include "platform/canvas/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/canvas/FontLibrary.h"

namespace dd {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }
// Scripts written without spaces may break between any two characters, within the
// line-breaking rules below.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
bool IsKanji(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == U'々'; }
bool IsKatakana(char32_t c) { return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }

// What Japanese never puts at the start of a line: closing brackets and punctuation,
// small kana, the prolonged sound mark, iteration marks and ellipses.
bool MayNotStartLine(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；！？）］｝」』】〕〉》〙〗ゝゞヽヾ々ー…‥ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
      U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ!?),.:;]}%％゛゜";
  return kClosing.find(c) != std::u32string_view::npos;
}
// What it never leaves at the end of one: opening brackets.
bool MayNotEndLine(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（［｛「『【〔〈《〘〖([{";
  return kOpening.find(c) != std::u32string_view::npos;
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

// Whether a line may break between two characters of one paragraph (spaces aside):
// in spaced scripts only at spaces; next to Japanese anywhere the rules allow. A
// number stays with the counter or unit after it ("4つ", "12時間", "500コイン").
bool MayBreakBetween(const std::u32string& text, size_t at) {
  char32_t before = text[at - 1], after = text[at];
  if (!BreaksAnywhere(before) && !BreaksAnywhere(after)) return false;
  if (MayNotStartLine(after) || MayNotEndLine(before)) return false;
  size_t digits = at;
  if (IsKanji(before)) {
    while (digits > 0 && IsKanji(text[digits - 1])) --digits;
  } else if (IsKatakana(before)) {
    while (digits > 0 && IsKatakana(text[digits - 1])) --digits;
  } else {
    return !IsDigit(before) || !BreaksAnywhere(after);
  }
  // Inside a counter word: the break waits for its end when a number leads it.
  bool countedWord = digits > 0 && IsDigit(text[digits - 1]);
  bool sameWord = IsKanji(before) ? IsKanji(after) : IsKatakana(after);
  return !(countedWord && sameWord);
}

// Words that wrapping keeps whole: runs of characters with no break allowed inside
// them, and runs of spaces.
std::vector<std::u32string> Tokens(const std::u32string& paragraph) {
  std::vector<std::u32string> out;
  std::u32string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(std::move(word));
    word.clear();
  };
  for (size_t i = 0; i < paragraph.size(); ++i) {
    char32_t c = paragraph[i];
    bool space = IsSpace(c);
    if (!word.empty() && (space != IsSpace(word.back()) || (!space && MayBreakBetween(paragraph, i)))) flush();
    word.push_back(c);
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
