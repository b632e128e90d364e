/*
 * Keeps one callback for leaving the screen: Show stores it and OnBackClicked calls it, without
 * hiding the screen itself. Labels are filled in Start and again on each UpdateLocalization.
 */
#include "ui/UISettingsScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UICustomButton.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {

void UISettingsScreen::Start() {
  // The handler checks this reference, so a click that comes after the screen is gone does
  // nothing.
  Ref<UISettingsScreen> self(this);
  if (UICustomButton* b = backButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->OnBackClicked();
    });
  UpdateLocalization();
}

void UISettingsScreen::Show(std::function<void()> callback) {
  callback_ = std::move(callback);
  UICanvasController::Show();
}

void UISettingsScreen::OnBackClicked() {
  // A copy: the callback may show another screen that shows this one again.
  auto cb = callback_;
  if (cb) cb();
}

void UISettingsScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "Settings"));
  if (UITabButtonsPanel* p = soundsPanel.get()) {
    if (Text* t = p->header.get()) t->SetText(Localizator::GetTextByTag(e, "Sounds"));
    // The order is the tab index reported on selection: 0 off, 1 effects, 2 all.
    p->SetTitles({Localizator::GetTextByTag(e, "Off"), Localizator::GetTextByTag(e, "Sfx"),
                  Localizator::GetTextByTag(e, "All")});
  }
  // Only the header changes here.
  if (UITabButtonsPanel* p = languagesPanel.get())
    if (Text* t = p->header.get()) t->SetText(Localizator::GetTextByTag(e, "Language"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Okay"));
}

}  // namespace dd
