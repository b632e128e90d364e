/*
 * Connects the back button to its event, then sets the texts.
 */
#include "ui/UIOnlineMenuScreen.h"

#include "ui/UIButtonLink.h"

namespace dd {

void UIOnlineMenuScreen::Start() {
  LinkClick(backButton, *this, &UIOnlineMenuScreen::onBackClicked);
  UpdateLocalization();
}

}  // namespace dd
