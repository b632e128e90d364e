#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/GlyphAtlas.h"

namespace dd {

class Log;

// The UI's fonts: a main face (Latin, Cyrillic) and fallback faces (Japanese), asked
// in order for each code point. Glyph metrics come at a pixel size; glyphs are
// rasterised into the shared atlas only when drawn. A code point that no face has
// shows the replacement glyph, with one log line per code point. With no face at all
// (font files missing) text still measures, with rough metrics, and draws nothing.
class FontLibrary {
 public:
  struct Options {
    std::vector<std::string> regular{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::vector<std::string> bold{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    std::vector<std::string> fallback{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
    // The atlas starts this many rows tall and doubles as glyphs fill it: the menu's
    // few sizes of Latin fit the first rows, and a start uploads and keeps no more.
    int atlasRows = 128;
  };
  struct Glyph {
    float advance = 0;  // pixels
    // Bitmap placement from the pen on the baseline, pixels, y up; empty for blanks.
    float left = 0, top = 0, width = 0, height = 0;
    GlyphAtlas::Slot slot;  // where the bitmap is in the atlas, when rasterised
    uint64_t atlasGeneration = 0;
    char32_t drawnCodePoint = 0;  // the replacement for a code point no face has
    int face = -1;                // index into faces() order: main, then fallbacks; -1 none
    bool rasterized = false;
  };
  enum FaceIndex : int { kNoFace = -1, kMainFace = 0, kFirstFallback = 1 };

  explicit FontLibrary(const Log* log = nullptr);
  FontLibrary(const Log* log, Options options);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool hasFont() const;
  // Which face draws the code point: kMainFace, a fallback, or kNoFace.
  int FaceFor(char32_t codePoint) const;
  // Metrics (and, when `draw`, the atlas slot) of a code point at a pixel size.
  const Glyph& GetGlyph(char32_t codePoint, int pixelSize, bool bold, bool draw);
  float LineHeight(int pixelSize, bool bold);
  float Ascent(int pixelSize, bool bold);

  GlyphAtlas& atlas();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dd
