#pragma once
#include <cstdint>
#include <memory>

#include "platform/storage/Texture.h"

namespace dd {

// One texture holding every rasterised glyph as white with coverage in alpha, packed
// in shelves. It grows downwards when full; past its largest size it starts over
// (callers then re-rasterise what they need).
class GlyphAtlas {
 public:
  struct Slot {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin at the top left
  };

  explicit GlyphAtlas(int width = 1024, int height = 512, int maxHeight = 4096);

  // Copies a coverage bitmap in; false when there is no room even after growing.
  bool Add(int width, int height, const uint8_t* coverage, int pitch, Slot* where);
  void Clear();

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Changes whenever pixels change, so a backend knows to upload again.
  uint64_t version() const { return version_; }
  // Bumped when the atlas was cleared: every slot handed out before is void.
  uint64_t generation() const { return generation_; }
  int width() const { return texture_->width(); }
  int height() const { return texture_->height(); }

 private:
  bool Grow();

  std::shared_ptr<Texture> texture_;
  int maxHeight_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  uint64_t version_ = 1;
  uint64_t generation_ = 0;
};

}  // namespace dd
