/*
 * Lays a label out in screen pixels and emits one textured quad per visible glyph. Layout serves
 * both the measuring methods and Populate, so they share the same wrapping rules. Measuring takes
 * the scale from the root canvas and drawing takes it from the mesh builder; pixel results are
 * divided by that scale to return to canvas units.
 */
#include "platform/canvas/Text.h"

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TextLayout.h"
#include "platform/canvas/UiMeshBuilder.h"
#include "platform/canvas/Utf8.h"
#include "platform/engine/Engine.h"

namespace dd {

Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

FontLibrary* Text::fonts() const { return engine().services().Get<FontLibrary>(); }

float Text::scale() const {
  Canvas* canvas = Canvas::RootOf(gameObject());
  return canvas ? canvas->scaleFactor() : 1.0f;
}

TextLayout Text::Layout(float s, bool wrapped) const {
  TextLayout::Settings settings;
  // The size is rounded to whole pixels: font size 14 at scale 1.5 is laid out at 21.
  settings.pixelSize = std::max(1, int(std::lround(float(fontSize) * s)));
  settings.bold = bold;
  settings.lineSpacing = lineSpacing;
  // The floor of 1 matters because TextLayout reads a width of 0 or less as no wrapping.
  if (wrapped && horizontalOverflow == HorizontalWrap::Wrap)
    settings.wrapWidth = std::max(1.0f, rectTransform().rect().width * s);
  return TextLayout::Build(fonts(), DecodeUtf8(text_), settings);
}

float Text::preferredWidth() const {
  float s = scale();
  return Layout(s, false).width / s;
}

float Text::preferredHeight() const {
  float s = scale();
  return Layout(s, true).height / s;
}

bool Text::Fits() const {
  float s = scale();
  Rect r = rectTransform().rect();
  TextLayout layout = Layout(s, true);
  // Half a pixel of slack for rounding in the metrics.
  return layout.width / s <= r.width + 0.5f && layout.height / s <= r.height + 0.5f;
}

void Text::Populate(UiMeshBuilder& out) {
  FontLibrary* lib = out.fonts() ? out.fonts() : fonts();
  if (!lib || !lib->hasFont() || text_.empty()) return;
  float s = out.canvasScale();
  TextLayout layout = Layout(s, true);
  Rect r = rectTransform().rect();
  // The anchors are declared in rows of three, so MiddleRight (5) gives column 2, row 1.
  int column = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;
  float left = r.xMin() * s, width = r.width * s;
  // y points up. For a rectangle from 0 to 100 at scale 1 and a layout 40 high, the top is 100, 70
  // or 40 for upper, middle or lower.
  float top = row == 0 ? r.yMax() * s
              : row == 1 ? (r.center().y * s + layout.height * 0.5f)
                         : r.yMin() * s + layout.height;
  // Must match the size computed in Layout, or the glyphs would not fit the advances they were
  // placed with.
  int px = std::max(1, int(std::lround(float(fontSize) * s)));
  GlyphAtlas& atlas = lib->atlas();
  float baseline = top - layout.ascent;
  for (const auto& line : layout.lines) {
    // Columns 0, 1 and 2 shift the line by none, half or all of the spare width: 0, 20 or 40 for a
    // 60 wide line in 100.
    float x0 = left + (width - line.width) * 0.5f * float(column);
    for (const auto& placed : line.glyphs) {
      const FontLibrary::Glyph& g = lib->GetGlyph(placed.codePoint, px, bold, true);
      // Skipping an empty glyph shifts nothing, since each x already includes the advances before
      // it.
      if (g.width <= 0 || g.height <= 0) continue;
      // Whole pixels keep glyph edges crisp.
      float gx = std::round(x0 + placed.x + g.left), gy = std::round(baseline + g.top);
      // The quad's bottom takes the slot's far row, because v grows down the slot while y grows
      // up.
      Vector2 uvMin{float(g.slot.x) / float(atlas.width()), float(g.slot.y + g.slot.height) / float(atlas.height())};
      Vector2 uvMax{float(g.slot.x + g.slot.width) / float(atlas.width()), float(g.slot.y) / float(atlas.height())};
      // The atlas version is stamped on the whole frame once every glyph is in.
      out.SetTexture(atlas.texture(), 0);
      out.AddRect({gx / s, (gy - g.height) / s}, {(gx + g.width) / s, gy / s}, uvMin, uvMax, drawColor());
    }
    // The same step TextLayout::Build uses for the total height, which keeps middle and lower
    // alignment exact.
    baseline -= layout.lineHeight * lineSpacing;
  }
}

}  // namespace dd
