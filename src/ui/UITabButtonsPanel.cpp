/*
 * Clicks and Init both go through Select, which records the value, reports it and then updates the
 * buttons.
 */
#include "ui/UITabButtonsPanel.h"

#include <algorithm>

#include "ui/UICustomButton.h"

namespace dd {

void UITabButtonsPanel::Start() {
  Ref<UITabButtonsPanel> self(this);
  for (size_t i = 0; i < buttons.size(); ++i)
    if (UICustomButton* b = buttons[i].get())
      b->onClick().Subscribe([self, i] {
        if (auto* p = self.get()) p->Select(int(i));
      });
}

void UITabButtonsPanel::Init(int value, std::function<void(int)> cb, const std::vector<std::string>& titles) {
  // Cleared so that Select below can't report the initial value to the previous callback either.
  callback_ = nullptr;
  SetTitles(titles);
  Select(value);
  callback_ = std::move(cb);
}

void UITabButtonsPanel::SetTitles(const std::vector<std::string>& titles) {
  // Surplus titles or buttons are left alone.
  for (size_t i = 0; i < std::min(titles.size(), buttons.size()); ++i)
    if (UICustomButton* b = buttons[i].get()) b->SetParams(titles[i]);
}

void UITabButtonsPanel::Select(int value) {
  selected_ = value;
  // The callback already sees the new selected(), but the buttons change only afterwards.
  if (callback_) callback_(value);
  for (size_t i = 0; i < buttons.size(); ++i)
    if (UICustomButton* b = buttons[i].get()) b->SetDisable(int(i) == value);
}

}  // namespace dd
