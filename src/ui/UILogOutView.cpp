/*
 * Passes the log-out click on as an event and paints the linked account's details. The button's
 * text is set at start and by UpdateLocalization, while picture, name and badge change only
 * through SetLinked.
 */
#include "ui/UILogOutView.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RoundMask.h"
#include "platform/canvas/Text.h"
#include "ui/UITextButton.h"

namespace dd {
namespace {

// The services' own colours, so the badge reads at a glance.
constexpr Color kFacebookBlue{0.23f, 0.35f, 0.6f, 1.0f};
constexpr Color kGoogleRed{0.86f, 0.27f, 0.22f, 1.0f};

}  // namespace

void UILogOutView::Start() {
  Ref<UILogOutView> self(this);
  if (UITextButton* b = logOutButton.get())
    b->onClick().Subscribe([self] {
      if (UILogOutView* v = self.get()) v->onLogOut.Invoke();
    });
  UpdateLocalization();
}

void UILogOutView::SetLinked(int kind, const std::string& name, SpritePtr accountPicture) {
  // Any kind other than 0 is stored as 1, so kind() gives just these two values and the badge's
  // colour and letter below agree: 5 becomes 1, red with a G.
  kind_ = kind == 0 ? 0 : 1;
  // Shown round, as on the player panel.
  if (Image* p = picture.get()) p->sprite = accountPicture ? RoundMask::Cut(accountPicture) : defaultPicture;
  if (Text* t = nameLabel.get()) t->SetText(name);
  if (Image* b = kindBadge.get()) b->color = kind_ == 0 ? kFacebookBlue : kGoogleRed;
  if (Text* t = kindLabel.get()) t->SetText(kind_ == 0 ? "f" : "G");
}

void UILogOutView::UpdateLocalization() {
  if (UITextButton* b = logOutButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "LogOut"));
}

}  // namespace dd
