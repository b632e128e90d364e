/*
 * Stores a changed quality level, then tells the listener; equal levels are ignored.
 */
#include "platform/engine/Application.h"

namespace dd {

void Application::SetQualityLevel(int level) {
  if (level == qualityLevel_) return;
  qualityLevel_ = level;
  if (onQualityChanged) onQualityChanged(level);
}

}  // namespace dd
