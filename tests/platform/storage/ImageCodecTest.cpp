/*
 * Sends small textures with a known gradient through ImageCodec's encoders and back through
 * DecodeImage, then compares pixels: exactly for PNG, within a tolerance for JPEG. Other tests
 * feed the decoder oversized, truncated or foreign bytes and expect an empty optional. The
 * encoders show a refusal differently, by returning an empty byte vector. Texture's own bounds
 * handling is checked first, since the pixel comparisons rest on it.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/storage/ImageCodec.h"
#include "platform/storage/Texture.h"

namespace dd {
namespace {

using Bytes = std::vector<uint8_t>;

// The four channels follow different formulas, so swapped channels or axes show up in a
// comparison. No value wraps at the largest size used, 64x48: x * 4 reaches 252, y * 5 reaches 235
// and (x + y) * 2 reaches 220.
Texture Pattern(int w, int h) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5),
                        static_cast<uint8_t>((x + y) * 2), static_cast<uint8_t>(255 - x)});
  return t;
}

// A PNG that declares its size in the header and carries no pixel data at all.
Bytes PngHeaderOnly(uint32_t w, uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers with the high byte first, so 4097 becomes 0, 0, 16, 1.
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(v >> shift));
  // The first five bytes complete the 13 that the chunk length promises (4 + 4 + 5); the other
  // four fill the place of the chunk's CRC.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

TEST(Texture, PixelAccessStaysInside) {
  // Three by two pixels at four bytes each need 24 bytes. The 8 given here cover (0,0) and (1,0),
  // so (2,1) reads as a default Pixel.
  Texture t(3, 2, Bytes(8, 9));  // short data is padded
  EXPECT_EQ(t.pixels().size(), 24u);
  EXPECT_EQ(t.GetPixel(1, 0), (Texture::Pixel{9, 9, 9, 9}));
  EXPECT_EQ(t.GetPixel(2, 1), Texture::Pixel{});
  t.SetPixel(2, 1, {1, 2, 3, 4});
  EXPECT_EQ(t.GetPixel(2, 1), (Texture::Pixel{1, 2, 3, 4}));
  // In a row-major buffer, x = 3 of row 0 has the same index as (0,1), so each axis needs its own
  // bounds check.
  t.SetPixel(3, 0, {5, 5, 5, 5});
  t.SetPixel(-1, 0, {5, 5, 5, 5});
  EXPECT_EQ(t.GetPixel(3, 0), Texture::Pixel{});
  EXPECT_EQ(t.GetPixel(0, -1), Texture::Pixel{});
  EXPECT_TRUE(Texture(-4, 5).empty());
}

TEST(ImageCodec, PngRoundTripIsExact) {
  Texture src = Pattern(37, 21);
  Bytes png = ImageCodec::EncodePng(src);
  ASSERT_FALSE(png.empty());
  auto back = ImageCodec::DecodeImage(png);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width(), 37);
  EXPECT_EQ(back->height(), 21);
  EXPECT_EQ(back->pixels(), src.pixels());
  EXPECT_TRUE(back->readable);
}

TEST(ImageCodec, JpegRoundTripIsClose) {
  Texture src = Pattern(64, 48);
  Bytes jpg = ImageCodec::EncodeJpeg(src);
  ASSERT_FALSE(jpg.empty());
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  auto back = ImageCodec::DecodeImage(jpg);
  ASSERT_TRUE(back.has_value());
  // The size is asserted because the loop below compares pixel by pixel over 64x48.
  ASSERT_EQ(back->width(), 64);
  ASSERT_EQ(back->height(), 48);
  int worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      auto a = src.GetPixel(x, y), b = back->GetPixel(x, y);
      // Keeps the largest error of a single colour channel over the whole picture. Alpha stays out
      // because the source's varies with x.
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      EXPECT_EQ(b.a, 255);  // JPEG has no alpha
    }
  EXPECT_LT(worst, 24);
  EXPECT_LT(ImageCodec::EncodeJpeg(src, 10).size(), ImageCodec::EncodeJpeg(src, 95).size());
}

TEST(ImageCodec, RefusesInputOutsideTheLimits) {
  const Bytes png = ImageCodec::EncodePng(Pattern(64, 32));
  ImageCodec::Limits limits;
  // The limit is inclusive: exactly png.size() bytes pass, and a limit one byte lower refuses the
  // same data.
  limits.maxInputBytes = png.size();
  EXPECT_TRUE(ImageCodec::DecodeImage(png, limits).has_value());
  limits.maxInputBytes = png.size() - 1;
  EXPECT_FALSE(ImageCodec::DecodeImage(png, limits).has_value());

  ImageCodec::Limits narrow;
  // The picture is 64x32, so 63 here and 31 below each fall one short on a single axis.
  narrow.maxWidth = 63;
  EXPECT_FALSE(ImageCodec::DecodeImage(png, narrow).has_value());
  ImageCodec::Limits low;
  low.maxHeight = 31;
  EXPECT_FALSE(ImageCodec::DecodeImage(png, low).has_value());

  // Headers that declare huge pictures are turned away from the header alone.
  EXPECT_FALSE(ImageCodec::DecodeImage(PngHeaderOnly(100000, 100000)).has_value());
  EXPECT_FALSE(ImageCodec::DecodeImage(PngHeaderOnly(4097, 1)).has_value());
  EXPECT_FALSE(ImageCodec::DecodeImage(PngHeaderOnly(4096, 4096)).has_value());  // no data
}

TEST(ImageCodec, RefusesBrokenAndForeignData) {
  const Bytes png = ImageCodec::EncodePng(Pattern(40, 40));
  const Bytes jpg = ImageCodec::EncodeJpeg(Pattern(40, 40));
  // A valid GIF that stb itself would read: only JPEG and PNG are accepted.
  const std::string gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
      43);
  // The explicit length of 43 keeps the zero bytes, at which a string built from the bare literal
  // would end.
  const Bytes gifBytes(gif.begin(), gif.end());
  int w = 0, h = 0, c = 0;
  // Proves the sample is a readable GIF; otherwise its refusal below could simply mean that the
  // bytes are malformed.
  ASSERT_EQ(stbi_info_from_memory(gifBytes.data(), 43, &w, &h, &c), 1);

  // Both cut files still start with a valid signature, so looking at the first bytes is not enough
  // to refuse them.
  const std::vector<Bytes> bad = {
      {},
      Bytes(png.begin(), png.begin() + png.size() / 2),
      Bytes(jpg.begin(), jpg.begin() + 20),
      Bytes(1000, 0x41),
      gifBytes,
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(ImageCodec::DecodeImage(bad[i]).has_value());
  }
}

TEST(ImageCodec, EncodeRefusesEmptyOrUnreadableTextures) {
  Texture hidden = Pattern(4, 4);
  // The pixels are intact; the flag alone has to make both encoders refuse.
  hidden.readable = false;
  EXPECT_TRUE(ImageCodec::EncodeJpeg(hidden).empty());
  EXPECT_TRUE(ImageCodec::EncodePng(hidden).empty());
  EXPECT_TRUE(ImageCodec::EncodeJpeg(Texture()).empty());
  EXPECT_TRUE(ImageCodec::EncodePng(Texture(0, 3)).empty());
}

}  // namespace
}  // namespace dd
