#pragma once
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Ref.h"

namespace dd {

// Shared by the scale-driven animation kinds; objects destroyed meanwhile are skipped.
void SetUniformScale(const std::vector<Ref<RectTransform>>& transforms, float scale);
void SetUniformScale(const Ref<RectTransform>& transform, float scale);

}  // namespace dd
