/*
 * Shows the opponent's avatar, rank and turn ring, and runs the ring down on game time. Update
 * passes each frame's time to the timer view while the canvas is enabled, and the timer hides
 * itself at zero. Show starts with ring and badge hidden, so both must be set after it. The
 * picture references are checked before use, so a panel without some of them still works.
 */
#include "ui/UIOpponentPanel.h"

#include <algorithm>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/Texture.h"
#include "ui/UIRoundMask.h"

namespace dd {

void UIOpponentPanel::UITimerView::Show(float time) {
  // A time that is no time (0, negative, not a number) shows nothing rather than a
  // ring that never moves.
  timer_ = time_ = time > 0.0f ? time : 0.0f;
  if (Image* v = view.get()) v->fillAmount = 1.0f;
  SetVisible(timer_ > 0.0f);
}

void UIOpponentPanel::UITimerView::Hide() {
  timer_ = 0.0f;
  SetVisible(false);
}

void UIOpponentPanel::UITimerView::Advance(float dt) {
  // Past this line time_ is above zero too, since Show sets both together, so the division below
  // is sound. With 15 of 20 seconds left the ring is 0.75 full.
  if (!(timer_ > 0.0f)) return;
  timer_ -= dt;
  if (timer_ <= 0.0f) return Hide();
  if (Image* v = view.get()) v->fillAmount = timer_ / time_;
}

void UIOpponentPanel::UIRankView::SetValue(int value) {
  // std::clamp needs its bounds in order, so a negative limit counts as 0. With the limit at 99,
  // 150 shows as 99 and -5 as 0.
  value_ = std::clamp(value, 0, std::max(limit, 0));
  if (Text* t = text.get()) t->SetText(std::to_string(value_));
}

void UIOpponentPanel::UIRankView::SetStyle(int index) {
  if (index < 0 || static_cast<size_t>(index) >= styles.size()) return;
  const Style& style = styles[static_cast<size_t>(index)];
  if (Text* t = text.get()) t->color = style.text;
  if (Image* i = image.get()) i->color = style.image;
}

void UIOpponentPanel::Awake() {
  if (!canvas) canvas = gameObject().GetComponent<Canvas>();
}

void UIOpponentPanel::Show() {
  timerView.Hide();
  rankView.SetVisible(false);
  if (Canvas* c = canvas.get()) c->SetEnabled(true);
}

void UIOpponentPanel::Hide() {
  // Called without a texture, this lets go of the opponent's picture as well as restoring the
  // default.
  SetAvatar();
  if (Canvas* c = canvas.get()) c->SetEnabled(false);
}

bool UIOpponentPanel::show() const {
  Canvas* c = canvas.get();
  return c && c->enabled();
}

void UIOpponentPanel::SetRank(int value, int style) {
  rankView.SetStyle(style);
  rankView.SetValue(value);
  rankView.SetVisible(true);
}

void UIOpponentPanel::SetAvatar(std::shared_ptr<const Texture> texture) {
  // Stored before the view is checked, so avatar() is right even when there is no view.
  avatar_ = std::move(texture);
  Image* view = avatarView.get();
  if (!view) return;
  view->sprite = avatar_ ? Sprite::Create(UIRoundMask::Apply(*avatar_)) : defaultAvatar;
}

void UIOpponentPanel::Update() {
  if (show()) timerView.Advance(engine().time().deltaTime);
}

}  // namespace dd
