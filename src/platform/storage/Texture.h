#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"

namespace dd {

// A picture in main memory: RGBA8 rows from the top, plus the settings the renderer
// needs when it uploads it later (pivot, filtering). Pixel access outside the
// picture reads as transparent black and writes nothing.
class Texture {
 public:
  enum class FilterMode { Point, Bilinear, Trilinear };
  struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
  };

  Texture() = default;
  // A transparent picture; negative sizes count as 0.
  Texture(int width, int height);
  Texture(int width, int height, std::vector<uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

  Pixel GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Pixel p);

  // Pivot as a fraction of the size, (0.5, 0.5) = centre.
  Vector2 pivot{0.5f, 0.5f};
  FilterMode filterMode = FilterMode::Bilinear;
  // Whether the pixels stay available after upload (the encoder needs them).
  bool readable = true;

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace dd
