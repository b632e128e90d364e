/*
 * Passes clicks on a row of buttons to one callback as the clicked button's index, and sets the
 * buttons' captions.
 */
#include "ui/UIButtonsPanel.h"

#include <algorithm>

#include "ui/UICustomButton.h"

namespace dd {

void UIButtonsPanel::Start() {
  Ref<UIButtonsPanel> self(this);
  for (size_t i = 0; i < buttons.size(); ++i)
    if (UICustomButton* b = buttons[i].get())
      b->onClick().Subscribe([self, i] {
        // Read at click time, so Init may come after Start; without a callback the click is
        // dropped.
        if (auto* p = self.get(); p && p->callback) p->callback(int(i));
      });
}

void UIButtonsPanel::Init(const std::vector<std::string>& names, std::function<void(int)> cb) {
  callback = std::move(cb);
  SetNames(names);
}

void UIButtonsPanel::SetNames(const std::vector<std::string>& names) {
  for (size_t i = 0; i < std::min(names.size(), buttons.size()); ++i)
    if (UICustomButton* b = buttons[i].get()) b->SetParams(names[i]);
}

}  // namespace dd
