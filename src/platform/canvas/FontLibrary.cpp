/*
 * Opens fonts through SDL_ttf and hands out glyph metrics, adding bitmaps to a shared atlas once a
 * glyph is to be drawn. GetGlyph looks in the glyph cache, picks the first face that has the code
 * point, then measures and, if asked, rasterises it. Fonts are cached by face, weight and size,
 * and glyphs by code point, size and weight. Clearing the atlas makes stored slots stale, which
 * GetGlyph detects by comparing generations and repairs on the next draw.
 */
#include "platform/canvas/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace dd {

struct FontLibrary::Impl {
  struct Face {
    std::string regular;
    std::string bold;
  };
  // Not owned, and used whenever a warning is raised, so a log passed in has to outlive the
  // library.
  const Log* log = nullptr;
  bool ttfReady = false;
  std::vector<Face> faces;  // main face first, then fallbacks
  // Holds null for a font that failed to open, so the failure is logged once and not retried.
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::set<char32_t> reportedMissing;
  GlyphAtlas atlas;

  explicit Impl(int atlasRows) : atlas(1024, atlasRows) {}

  ~Impl() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
  }

  void Say(const std::string& line) const {
    if (log) log->Warning(line);
  }

  TTF_Font* Font(int face, bool bold, int px) {
    if (face < 0 || face >= int(faces.size())) return nullptr;
    auto key = std::make_tuple(face, bold, px);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    bool boldFile = bold && !faces[size_t(face)].bold.empty();
    const std::string& path = boldFile ? faces[size_t(face)].bold : faces[size_t(face)].regular;
    TTF_Font* font = TTF_OpenFont(path.c_str(), px);
    if (!font) Say("Font could not be opened: " + path + " (" + TTF_GetError() + ")");
    // A face with one weight (the Japanese one) is emboldened, so that a bold title
    // reads as bold beside the bold Latin digits in it.
    if (font && bold && !boldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts[key] = font;
    return font;
  }

  // Packs the three values into separate bits: weight in bit 0, size from bit 1, code point from
  // bit 20. GetGlyph limits the size to 512, which stays well below bit 20. 'A' (0x41) at 16 px
  // bold gives 0x4100000 + 32 + 1 = 0x4100021.
  static uint64_t Key(char32_t cp, int px, bool bold) {
    return (uint64_t(cp) << 20) | (uint64_t(px) << 1) | (bold ? 1 : 0);
  }

  void Rasterize(Glyph& g, TTF_Font* font, char32_t cp) {
    // Marked first, so that a blank or a failed render is not tried again on every draw; its size
    // stays 0.
    g.rasterized = true;
    g.atlasGeneration = atlas.generation();
    g.width = g.height = 0;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!raw) return;
    // SDL_ttf hands out ARGB8888; read coverage from a known byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return;
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    // Finds the tight box around pixels with any alpha. The box starts inside out, so a fully
    // transparent glyph leaves x1 below x0 and takes no atlas space.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x)
        if (px[y * rgba->pitch + x * 4 + 3]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 >= x0) {
      int w = x1 - x0 + 1, h = y1 - y0 + 1;
      std::vector<uint8_t> coverage(size_t(w) * size_t(h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) coverage[size_t(y * w + x)] = px[(y0 + y) * rgba->pitch + (x0 + x) * 4 + 3];
      GlyphAtlas::Slot slot;
      bool placed = atlas.Add(w, h, coverage.data(), w, &slot);
      if (!placed) {
        // A full atlas is emptied and the glyph placed again. The generation is read anew, because
        // this slot belongs to the cleared atlas while glyphs placed earlier are now out of date.
        atlas.Clear();
        g.atlasGeneration = atlas.generation();
        placed = atlas.Add(w, h, coverage.data(), w, &slot);
      }
      if (placed) {
        int minx = 0;
        TTF_GlyphMetrics32(font, Uint32(cp), &minx, nullptr, nullptr, nullptr, nullptr);
        // The rendered cell starts at the pen, or left of it for a negative bearing,
        // with the font's ascent above the baseline.
        g.left = float(std::min(0, minx) + x0);
        // With an ascent of 15 and the first inked row at 3, the bitmap's top is 12 pixels above
        // the baseline.
        g.top = float(TTF_FontAscent(font) - y0);
        g.width = float(w);
        g.height = float(h);
        g.slot = slot;
      }
    }
    SDL_FreeSurface(rgba);
  }
};

namespace {
std::string FirstExisting(const std::vector<std::string>& paths) {
  for (const auto& p : paths) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}
}  // namespace

FontLibrary::FontLibrary(const Log* log) : FontLibrary(log, Options{}) {}

FontLibrary::FontLibrary(const Log* log, Options options) : impl_(std::make_unique<Impl>(options.atlasRows)) {
  impl_->log = log;
  impl_->ttfReady = TTF_Init() == 0;
  if (!impl_->ttfReady) {
    impl_->Say(std::string("Font library could not start: ") + TTF_GetError());
    return;
  }
  std::string regular = FirstExisting(options.regular);
  // Fallbacks are not loaded without a main face, since they would take index 0, which kMainFace
  // stands for.
  if (regular.empty()) {
    impl_->Say("No UI font found; texts will be measured roughly and not drawn");
    return;
  }
  impl_->faces.push_back({regular, FirstExisting(options.bold)});
  for (const auto& path : options.fallback) {
    std::string p = FirstExisting({path});
    if (p.empty())
      impl_->Say("Fallback font missing: " + path);
    else
      impl_->faces.push_back({p, {}});
  }
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::hasFont() const { return !impl_->faces.empty(); }
GlyphAtlas& FontLibrary::atlas() { return impl_->atlas; }

int FontLibrary::FaceFor(char32_t cp) const {
  // Coverage is looked up in the regular font at one fixed size, whatever size or weight will be
  // drawn.
  for (int f = 0; f < int(impl_->faces.size()); ++f)
    if (TTF_Font* font = impl_->Font(f, false, 16))
      if (TTF_GlyphIsProvided32(font, Uint32(cp))) return f;
  return kNoFace;
}

const FontLibrary::Glyph& FontLibrary::GetGlyph(char32_t cp, int px, bool bold, bool draw) {
  px = std::clamp(px, 1, 512);
  uint64_t key = Impl::Key(cp, px, bold);
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) {
    Glyph& g = it->second;
    bool stale = g.rasterized && g.atlasGeneration != impl_->atlas.generation();
    // The cached entry will do when only metrics are wanted, when its bitmap is current, or when
    // there is no face to draw with. Otherwise it is rasterised in place, which also covers a
    // glyph that was measured first and drawn later.
    if (!draw || (g.rasterized && !stale) || g.face == kNoFace) return g;
    // Uses drawnCodePoint, not cp, because the entry may hold a replacement glyph.
    if (TTF_Font* font = impl_->Font(g.face, bold, px)) impl_->Rasterize(g, font, g.drawnCodePoint);
    return g;
  }
  Glyph g;
  if (!hasFont()) {
    // With no font, each glyph advances by about half its size: 20 px gives 11.
    g.advance = std::round(px * 0.55f);
    return impl_->glyphs[key] = g;
  }
  int face = FaceFor(cp);
  if (face == kNoFace) {
    // The set is keyed by code point alone, so further sizes and weights add no more log lines.
    if (impl_->reportedMissing.insert(cp).second) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(cp));
      impl_->Say(std::string("No font has a glyph for ") + hex + "; showing a replacement");
    }
    char32_t replacement = FaceFor(U'\uFFFD') == kMainFace ? U'\uFFFD' : U'?';
    // The copy keeps the replacement's face and drawnCodePoint, so later draws under this key
    // rasterise the replacement.
    Glyph copy = GetGlyph(replacement, px, bold, draw);
    return impl_->glyphs[key] = copy;
  }
  g.face = face;
  g.drawnCodePoint = cp;
  TTF_Font* font = impl_->Font(face, bold, px);
  int advance = 0;
  if (font && TTF_GlyphMetrics32(font, Uint32(cp), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
    g.advance = float(advance);
  if (draw && font) impl_->Rasterize(g, font, cp);
  return impl_->glyphs[key] = g;
}

float FontLibrary::LineHeight(int px, bool bold) {
  px = std::clamp(px, 1, 512);
  TTF_Font* font = impl_->Font(kMainFace, bold, px);
  // Without a font, a 20 px line is 24 pixels high.
  return font ? float(TTF_FontLineSkip(font)) : std::round(px * 1.2f);
}

float FontLibrary::Ascent(int px, bool bold) {
  px = std::clamp(px, 1, 512);
  TTF_Font* font = impl_->Font(kMainFace, bold, px);
  return font ? float(TTF_FontAscent(font)) : std::round(px * 0.9f);
}

}  // namespace dd
