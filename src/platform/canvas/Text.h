#pragma once
#include <string>

#include "platform/canvas/Graphic.h"

namespace dd {

class FontLibrary;
struct TextLayout;

// A UTF-8 label: Latin, Cyrillic and Japanese through the font fallback. Sizes are in
// canvas units; glyphs are rasterised at the size they take on screen so that text
// stays sharp under any canvas scale.
class Text : public Graphic {
 public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                      LowerLeft, LowerCenter, LowerRight };
  enum class HorizontalWrap { Wrap, Overflow };

  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  int fontSize = 14;
  bool bold = false;
  Anchor alignment = Anchor::UpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  float lineSpacing = 1.0f;

  // The size the text would take: the width of its longest line unwrapped, and the
  // height when wrapped at the current width (canvas units).
  float preferredWidth() const;
  float preferredHeight() const;
  // Whether the text fits its rectangle (what a translator needs to know).
  bool Fits() const;

 protected:
  void Populate(UiMeshBuilder& out) override;

 private:
  FontLibrary* fonts() const;
  float scale() const;
  TextLayout Layout(float scale, bool wrapped) const;

  std::string text_;
};

}  // namespace dd
