// An avatar cut to a circle: the corners go, the middle keeps its pixels, and only the
// sprite's own region of a shared texture is cut.
#include <gtest/gtest.h>

#include "platform/canvas/RoundMask.h"

using namespace dd;

namespace {

// Left half red, right half blue, every pixel opaque.
std::shared_ptr<const Texture> Halves(int width, int height) {
  Texture t(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      t.SetPixel(x, y, x < width / 2 ? Texture::Pixel{255, 0, 0, 255} : Texture::Pixel{0, 0, 255, 255});
  return std::make_shared<const Texture>(std::move(t));
}

}  // namespace

TEST(RoundMask, CutsTheMiddleSquareToACircleWithSoftEdges) {
  // A wide picture: its middle 40x40 square, red on the left and blue on the right.
  SpritePtr cut = RoundMask::Cut(Sprite::Create(Halves(80, 40)));
  ASSERT_TRUE(cut && cut->texture());
  const Texture& t = *cut->texture();
  ASSERT_EQ(t.width(), 40);
  ASSERT_EQ(t.height(), 40);
  for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {3, 3}})
    EXPECT_EQ(t.GetPixel(x, y).a, 0) << x << "," << y;
  EXPECT_EQ(t.GetPixel(10, 20), (Texture::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(t.GetPixel(30, 20), (Texture::Pixel{0, 0, 255, 255}));
  // Across the rim the cover falls off over about a pixel, never stepping back up.
  float last = 1.0f;
  for (int x = 20; x < 40; ++x) {
    float cover = RoundMask::Coverage(x, 20, 40);
    EXPECT_LE(cover, last + 1e-6f) << x;
    last = cover;
  }
  EXPECT_GT(RoundMask::Coverage(39, 20, 40), 0.0f);
  EXPECT_LT(RoundMask::Coverage(39, 20, 40), 1.0f);
}

TEST(RoundMask, OnlyTheSpritesRegionIsCutAndAPictureWithoutPixelsStaysAsItIs) {
  // The region is the right half only (the texture is shared, as in an atlas): all blue.
  auto halves = Halves(64, 32);
  SpritePtr region = Sprite::Create(halves, Rect(32, 0, 32, 32), {});
  SpritePtr cut = RoundMask::Cut(region);
  ASSERT_EQ(cut->texture()->width(), 32);
  EXPECT_EQ(cut->texture()->GetPixel(16, 16), (Texture::Pixel{0, 0, 255, 255}));
  EXPECT_EQ(cut->texture()->GetPixel(4, 16), (Texture::Pixel{0, 0, 255, 255}));
  EXPECT_EQ(halves->GetPixel(0, 0).a, 255) << "the original is untouched";

  Texture uploaded(8, 8);
  uploaded.pixels().clear();  // its pixels live on the GPU only
  SpritePtr gpuOnly = Sprite::Create(std::make_shared<const Texture>(std::move(uploaded)));
  EXPECT_EQ(RoundMask::Cut(gpuOnly), gpuOnly);
  EXPECT_EQ(RoundMask::Cut(nullptr), nullptr);
}
