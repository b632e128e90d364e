/*
 * Pages through a list of entries with one fixed set of buttons. Both Show overloads lead to Open,
 * which counts the pages and hands over to SelectPage; that clamps the page, lets the data
 * provider fill the buttons and moves the strip through PlacePage. The arrows and the scroll
 * view's page changes end in SelectPage too, so selectedPage_ is the state they share.
 */
#include "ui/UIChallengesScreen.h"

#include <algorithm>

#include "audio_text/Localizator.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "ui/UIChallengeButton.h"
#include "ui/UICustomButton.h"
#include "ui/UIScrollView.h"

namespace dd {

void UIChallengesScreen::Start() {
  Ref<UIChallengesScreen> self(this);
  auto wire = [&](const Ref<UICustomButton>& button, auto action) {
    if (UICustomButton* b = button.get())
      b->onClick().Subscribe([self, action] {
        if (UIChallengesScreen* s = self.get()) action(*s);
      });
  };
  wire(backButton, [](UIChallengesScreen& s) { s.onBackClicked.Invoke(); });
  wire(leftButton, [](UIChallengesScreen& s) { s.SelectPage(s.selectedPage_ - 1); });
  wire(rightButton, [](UIChallengesScreen& s) { s.SelectPage(s.selectedPage_ + 1); });
  for (size_t i = 0; i < buttons.size(); ++i)
    if (UIChallengeButton* b = buttons[i].get())
      b->onClick().Subscribe([self, i] {
        // Button 2 on page 3, with 8 to a page, reports entry 2 + 3 * 8 = 26.
        if (UIChallengesScreen* s = self.get())
          s->onChallengeClicked.Invoke(static_cast<int>(i) + s->selectedPage_ * s->buttonsPerPage());
      });
  if (UIScrollView* scroll = scrollView.get())
    scroll->onPageChanged.Subscribe([self](int value) {
      // The page is compared first so that SetPage, called at the end of SelectPage, cannot start
      // another round through here.
      if (UIChallengesScreen* s = self.get(); s && value != s->selectedPage_) s->SelectPage(value);
    });
  UpdateLocalization();
}

void UIChallengesScreen::UpdateLocalization() { header.SetText(Localizator::GetTextByTag(engine(), "Challenges")); }

void UIChallengesScreen::Show(DataProvider& dataProvider) { Open(dataProvider, selectedPage_); }

void UIChallengesScreen::Show(DataProvider& dataProvider, int elementIndex) {
  const int perPage = std::max(1, buttonsPerPage());
  // Entry 17 with 8 to a page opens page 2; a negative index opens page 0.
  Open(dataProvider, std::max(0, elementIndex) / perPage);
}

void UIChallengesScreen::Open(DataProvider& dataProvider, int page) {
  // Kept as a plain pointer and read again on each page change, so the provider must outlive the
  // screen's use of it.
  dataProvider_ = &dataProvider;
  const int perPage = std::max(1, buttonsPerPage());
  const int count = std::max(0, dataProvider.GetElementsCount());
  // Rounds up: 17 entries at 8 to a page give (17 + 7) / 8 = 3 pages, and no entries give 0.
  pagesCount_ = (count + perPage - 1) / perPage;
  pageIndicator.SetCount(pagesCount_);
  SelectPage(page);
  if (!show()) UICanvasController::Show();
}

void UIChallengesScreen::SelectPage(int value) {
  // An empty list still has its one (empty) page.
  selectedPage_ = std::clamp(value, 0, std::max(0, pagesCount_ - 1));
  const int perPage = buttonsPerPage();
  for (int i = 0; i < perPage; ++i) {
    UIChallengeButton* button = buttons[size_t(i)].get();
    if (!button) continue;
    const int index = i + selectedPage_ * perPage;
    if (dataProvider_ && index < dataProvider_->GetElementsCount())
      dataProvider_->InitElement(index, *button);
    else
      button->SetVisible(false);
  }
  if (UICustomButton* left = leftButton.get()) left->SetShow(selectedPage_ > 0);
  if (UICustomButton* right = rightButton.get()) right->SetShow(selectedPage_ < pagesCount_ - 1);
  pageIndicator.SetPage(selectedPage_);
  PlacePage();
}

void UIChallengesScreen::PlacePage() {
  UIScrollView* scroll = scrollView.get();
  RectTransform* strip = pageStrip.get();
  RectTransform* shown = page.get();
  if (!scroll || !strip || !shown) return;
  const float width = scroll->pageSize;
  strip->SetSize({width * float(std::max(1, pagesCount_)), strip->size().y});
  // Centred in its slot, so the buttons keep their margins whichever page shows.
  const float inset = (width - shown->size().x) / 2;
  // On page 2, with slots 710 wide and a grid of 650, this is 710 * 2 + 30 = 1450.
  shown->SetAnchoredPosition({width * float(selectedPage_) + inset, shown->anchoredPosition().y});
  scroll->SetPage(selectedPage_);
}

}  // namespace dd
