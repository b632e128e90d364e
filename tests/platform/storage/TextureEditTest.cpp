/*
 * Checks that scaling a solid-colour texture up, down and to a single pixel gives the asked size
 * and keeps the colour in the last corner, and that a zero width or an empty source gives an empty
 * texture.
 */
#include <gtest/gtest.h>

#include "platform/storage/TextureEdit.h"

namespace dd {
namespace {

Texture Solid(int w, int h, Texture::Pixel p) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, p);
  return t;
}

TEST(TextureEdit, ScalingHitsTheAskedSizeBothWaysAndKeepsTheColour) {
  Texture red = Solid(30, 20, {200, 10, 10, 255});
  for (auto [w, h] : {std::pair{240, 240}, std::pair{7, 3}, std::pair{1, 1}}) {
    Texture s = ScaleTexture(red, w, h);
    EXPECT_EQ(s.width(), w);
    EXPECT_EQ(s.height(), h);
    EXPECT_EQ(s.GetPixel(w - 1, h - 1), (Texture::Pixel{200, 10, 10, 255}));
  }
  EXPECT_TRUE(ScaleTexture(red, 0, 5).empty());
  EXPECT_TRUE(ScaleTexture(Texture(), 5, 5).empty());
}

}  // namespace
}  // namespace dd
