#pragma once
#include "platform/storage/Texture.h"

namespace dd {

// A copy of `texture` at exactly width x height: each new pixel averages the source
// pixels it covers (a box filter), so shrinking does not alias and growing repeats
// pixels. Pivot and filtering are kept. An empty picture or size gives an empty one.
Texture ScaleTexture(const Texture& texture, int width, int height);

}  // namespace dd
