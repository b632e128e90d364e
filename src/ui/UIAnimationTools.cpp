/*
 * Writes one factor to all three axes of the local scale; the list version calls the single one,
 * which skips dead references.
 */
#include "ui/UIAnimationTools.h"

#include "platform/engine/Transform.h"

namespace dd {

void SetUniformScale(const Ref<RectTransform>& transform, float scale) {
  if (RectTransform* rect = transform.get()) rect->transform().SetLocalScale({scale, scale, scale});
}

void SetUniformScale(const std::vector<Ref<RectTransform>>& transforms, float scale) {
  for (const auto& t : transforms) SetUniformScale(t, scale);
}

}  // namespace dd
