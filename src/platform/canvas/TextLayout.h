#pragma once
#include <string>
#include <vector>

namespace dd {

class FontLibrary;

// Lines of glyphs for a text at one pixel size: explicit line breaks, and wrapping at
// spaces or between Japanese characters (which have no spaces) when a width is given.
// Japanese breaks only where its line-breaking rules allow: no closing punctuation,
// small kana or prolonged mark at a line's start, no opening bracket at its end, and
// a number kept with the counter or unit after it.
// All figures in pixels; x from the line's start.
struct TextLayout {
  struct Settings {
    int pixelSize = 14;
    bool bold = false;
    float lineSpacing = 1.0f;
    // <= 0: no wrapping.
    float wrapWidth = 0.0f;
  };
  struct Placed {
    char32_t codePoint = 0;
    float x = 0;
  };
  struct Line {
    std::vector<Placed> glyphs;
    float width = 0;
  };

  std::vector<Line> lines;
  float width = 0;   // of the widest line
  float height = 0;  // from the first line's top to the last line's bottom
  float lineHeight = 0;
  float ascent = 0;

  // `fonts` may be none: rough metrics then.
  static TextLayout Build(FontLibrary* fonts, const std::u32string& text, Settings settings);
};

}  // namespace dd
