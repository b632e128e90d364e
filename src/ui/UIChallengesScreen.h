#pragma once
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIPageIndicator.h"

namespace dd {

class RectTransform;
class UIChallengeButton;
class UICustomButton;
class UIScrollView;

// The challenge list, a page of buttons at a time with arrows and page dots. It knows
// nothing of challenges: its provider fills each entry and it reports the entry pressed
// by its index in the whole list.
class UIChallengesScreen : public UICanvasController {
 public:
  // What an entry of the list can show.
  class ChallangeView {
   public:
    virtual ~ChallangeView() = default;
    virtual void SetVisible(bool value) = 0;
    virtual void SetOpen(const std::string& title, float progress) = 0;
    virtual void SetClosed(const std::string& title, int points) = 0;
  };
  // Who fills the list.
  class DataProvider {
   public:
    virtual ~DataProvider() = default;
    virtual void InitElement(int index, ChallangeView& view) = 0;
    virtual int GetElementsCount() const = 0;
  };

  Event<int> onChallengeClicked;
  Event<> onBackClicked;

  UIDynamicLabel header;
  Ref<UICustomButton> backButton;
  Ref<UICustomButton> leftButton;
  Ref<UICustomButton> rightButton;
  UIPageIndicator pageIndicator;
  // The buttons of one page, in order.
  std::vector<Ref<UIChallengeButton>> buttons;
  // Optional: the page follows a finger dragged sideways over it. The strip holds a slot
  // per page; the one set of buttons moves to the slot of the page shown.
  Ref<UIScrollView> scrollView;
  Ref<RectTransform> pageStrip;
  Ref<RectTransform> page;

  void Show(DataProvider& dataProvider);
  // Opens on the page that holds `elementIndex`.
  void Show(DataProvider& dataProvider, int elementIndex);
  using UICanvasController::Show;
  void SelectPage(int value);
  // Fills the shown page again (the provider's data or language changed).
  void Refresh() { SelectPage(selectedPage_); }

  int selectedPage() const { return selectedPage_; }
  int pagesCount() const { return pagesCount_; }
  int buttonsPerPage() const { return static_cast<int>(buttons.size()); }

  void UpdateLocalization() override;
  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { onBackClicked.Invoke(); }

 protected:
  void Start() override;

 private:
  void Open(DataProvider& dataProvider, int page);
  void PlacePage();

  DataProvider* dataProvider_ = nullptr;
  int selectedPage_ = 0;
  int pagesCount_ = 0;
};

}  // namespace dd
