// Where texts wrap. Without a font every character has the same advance, so a wrap
// width of N characters shows exactly where the rules let a line end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/TextLayout.h"
#include "platform/storage/Texture.h"

namespace dd {
namespace {

constexpr int kPixels = 20;
constexpr float kAdvance = 11;  // rough metrics: 0.55 of the pixel size

// Lays the text out with no font library and returns the code points of each line without trailing
// spaces, so the expected lines need not say where a breaking space went.
std::vector<std::u32string> Lines(const std::u32string& text, int charactersPerLine) {
  TextLayout::Settings s;
  s.pixelSize = kPixels;
  // The extra half pixel keeps a line of exactly N characters from failing on rounding: for 5 the
  // width is 55.5, so five advances (55) fit and six (66) do not.
  s.wrapWidth = kAdvance * float(charactersPerLine) + 0.5f;
  std::vector<std::u32string> lines;
  for (const auto& line : TextLayout::Build(nullptr, text, s).lines) {
    std::u32string l;
    // Read back from the placed glyphs, so a character lost or moved by the layout shows up in the
    // comparison.
    for (const auto& g : line.glyphs) l.push_back(g.codePoint);
    while (!l.empty() && l.back() == U' ') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// Encodes by the size of the code point, one to four bytes with six bits in each trailing byte:
// U+3042 becomes E3 81 82.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Makes one readable string of the lines, so a failed comparison prints both wrappings as text
// instead of lists of code points.
std::string Joined(const std::vector<std::u32string>& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : " | ") + Utf8(l);
  return out;
}

// One text, the width it is wrapped at and the lines expected; `rule` names the case in a failure
// message.
struct BreakCase {
  const char* rule;
  std::u32string text;
  int width;  // characters a line
  std::vector<std::u32string> lines;
};

// A forbidden break moves the preceding character down as well. At width 5 the comma would be the
// sixth character and start a line, so the break falls one earlier and お goes down with it.
// Likewise 星が4 would fit in 3, but the digit must stay with つ, so the first line ends after が.
TEST(LineBreak, JapaneseBreaksOnlyWhereItsRulesAllow) {
  const BreakCase cases[] = {
      {"any two characters may part", U"あいうえおかき", 5, {U"あいうえお", U"かき"}},
      {"a comma never starts a line", U"あいうえお、かき", 5, {U"あいうえ", U"お、かき"}},
      {"nor a full stop", U"あいうえお。", 5, {U"あいうえ", U"お。"}},
      {"nor a closing bracket", U"あいうえお」か", 5, {U"あいうえ", U"お」か"}},
      {"nor an exclamation mark", U"パーフェクト！", 6, {U"パーフェク", U"ト！"}},
      {"nor a small kana", U"あいうチャレンジ", 4, {U"あいう", U"チャレン", U"ジ"}},
      {"nor the prolonged mark", U"あいうパーティ", 4, {U"あいう", U"パーティ"}},
      {"an opening bracket never ends a line", U"あいう「えお」", 4, {U"あいう", U"「えお」"}},
      {"a number keeps its counter", U"星が4つもらえます", 3, {U"星が", U"4つも", U"らえま", U"す"}},
      {"and its kanji unit", U"あと12時間です", 4, {U"あと", U"12時間", U"です"}},
      {"and its katakana unit", U"あ500コイン", 6, {U"あ", U"500コイン"}},
      {"a number may still leave the word before it", U"まで12分", 4, {U"まで", U"12分"}},
      {"spaces still break", U"次まで 12時間 30分", 7, {U"次まで", U"12時間", U"30分"}},
      {"a word too long for any line still breaks", U"ああああああ", 4, {U"ああああ", U"ああ"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(Joined(Lines(c.text, c.width)), Joined(c.lines));
  }
}

// "Play again" fills its 10 characters exactly; the space after it must not push "again" to the
// next line.
TEST(LineBreak, SpacedScriptsBreakAtSpacesAndNowhereElse) {
  const BreakCase cases[] = {
      {"at spaces", U"Play again now", 10, {U"Play again", U"now"}},
      {"a comma stays on its word", U"Yes, again", 5, {U"Yes,", U"again"}},
      {"Cyrillic likewise", U"Ещё раз", 4, {U"Ещё", U"раз"}},
      {"a Latin name before Japanese may part from it", U"Duelへ", 4, {U"Duel", U"へ"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(Joined(Lines(c.text, c.width)), Joined(c.lines));
  }
}

// The Japanese face has one weight: bold text must still come out heavier, as the
// bold Latin digits beside it do.
TEST(JapaneseBold, TheFallbackFaceIsEmboldened) {
  FontLibrary fonts;
  if (!std::filesystem::exists(FontLibrary::Options{}.fallback.front())) GTEST_SKIP() << "no CJK font installed";
  ASSERT_EQ(fonts.FaceFor(U'勝'), FontLibrary::kFirstFallback);
  // Adds up the alpha of the glyph's slot in the atlas, which grows with both the area and the
  // strength of the strokes.
  auto ink = [&](bool bold) {
    // The last argument is true here, where pixels are needed, and false below, where just the
    // advance is read.
    const FontLibrary::Glyph& g = fonts.GetGlyph(U'勝', 40, bold, true);
    // Fetched after the glyph, so that the atlas already holds it.
    const Texture& atlas = *fonts.atlas().texture();
    long sum = 0;
    for (int y = g.slot.y; y < g.slot.y + g.slot.height; ++y)
      for (int x = g.slot.x; x < g.slot.x + g.slot.width; ++x) sum += atlas.GetPixel(x, y).a;
    return sum;
  };
  long regular = ink(false), bold = ink(true);
  EXPECT_GT(regular, 0);
  // The bold glyph needs over 15 percent more ink, so a mere rounding difference does not pass.
  EXPECT_GT(bold, regular * 1.15) << "regular " << regular << ", bold " << bold;
  // Emboldening widens the strokes a little; the advance follows, so bold runs measure true.
  EXPECT_GE(fonts.GetGlyph(U'勝', 40, true, false).advance, fonts.GetGlyph(U'勝', 40, false, false).advance);
}

}  // namespace
}  // namespace dd
