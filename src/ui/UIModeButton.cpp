/*
 * Writes texts to labels by index, stopping at the shorter of the two lists.
 */
#include "ui/UIModeButton.h"

#include <algorithm>

#include "platform/canvas/Text.h"

namespace dd {

void UIModeButton::SetParams(const std::vector<std::string>& texts) {
  for (size_t i = 0; i < std::min(texts.size(), labels.size()); ++i)
    if (Text* t = labels[i].get()) t->SetText(texts[i]);
}

}  // namespace dd
